// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>

#include "picture/Placement.h"

using picture::Size;

namespace {

// Sizes are compared as text such as "649x486", so a failure prints both dimensions at once.
std::string text(Size size) {
    std::ostringstream out;
    out << size.width << "x" << size.height;
    return out.str();
}

}  // namespace

TEST(Placement, FitsTruncatesAndKeepsNaturalSizeByOption) {
    struct Case {
        const char* what;
        Size picture, view;
        bool proportional, stretch;
        Size expected;
    };
    const Size view{649, 488};
    // The tighter direction sets the scale. 300 × 200 fills the width: 200 × 649 / 300 = 432.67,
    // cut to 432. 3000 × 4000 is held by the height: 3000 × 488 / 4000 = 366. In the last row
    // 100000 × 30000 is 3,000,000,000, above the int limit of 2,147,483,647; the height then
    // limits it, and the width 1 × 500 / 100000 is cut to 0.
    const Case cases[] = {
        // Both on: fitted with the aspect ratio kept, the division truncating (3000 × 649 / 4000 = 486.75).
        {"large photo, both on", {4000, 3000}, view, true, true, {649, 486}},
        {"small picture enlarged", {300, 200}, view, true, true, {649, 432}},
        {"tall photo limited by the height", {3000, 4000}, view, true, true, {366, 488}},
        // Proportional only: reduced when larger, natural size otherwise.
        {"small picture, stretch off", {300, 200}, view, true, false, {300, 200}},
        {"large photo, stretch off", {4000, 3000}, view, true, false, {649, 486}},
        {"wider than the view only", {700, 100}, view, true, false, {649, 92}},
        // Stretch only: the whole view, aspect ratio not kept.
        {"small picture, proportional off", {300, 200}, view, false, true, view},
        {"large photo, proportional off", {4000, 3000}, view, false, true, view},
        // Neither: natural size, cut off by the view when drawn.
        {"large photo, both off", {4000, 3000}, view, false, false, {4000, 3000}},
        {"small picture, both off", {300, 200}, view, false, false, {300, 200}},
        // Zero sizes must not divide by zero.
        {"empty picture, both on", {0, 0}, view, true, true, view},
        {"picture of zero height", {5, 0}, view, true, true, view},
        {"empty view", {4000, 3000}, {0, 0}, true, true, {0, 0}},
        {"view of zero height", {4000, 3000}, {649, 0}, true, true, {0, 0}},
        // 64-bit intermediate: 100000 × 30000 overflows int before it is cut back to the view.
        {"very tall picture", {1, 100000}, {30000, 500}, true, true, {0, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(picture::place_picture(c.picture, c.view, c.proportional, c.stretch)), text(c.expected));
    }
}

TEST(Placement, DecodesNoMoreThanDrawnUnlessEnlarging) {
    struct Case {
        const char* what;
        Size natural, placed, expected;
    };
    // The drawn size is used only when neither direction exceeds the natural one. Drawing 300 ×
    // 200 at 200 × 300 is narrower but taller, so the natural size is decoded. A height of 0 is
    // raised to 1, so there is still something to decode.
    const Case cases[] = {
        {"reduced: decode at the drawn size", {4000, 3000}, {649, 486}, {649, 486}},
        {"stretched out of proportion, still smaller", {4000, 3000}, {649, 2999}, {649, 2999}},
        {"enlarged: decoding cannot add detail", {300, 200}, {649, 432}, {300, 200}},
        {"larger in one direction only", {300, 200}, {200, 300}, {300, 200}},
        {"natural size", {4000, 3000}, {4000, 3000}, {4000, 3000}},
        {"drawn at zero height: still one pixel", {4000, 3000}, {649, 0}, {649, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(picture::decode_size(c.natural, c.placed)), text(c.expected));
    }
}

// Tells whether pixels already decoded can serve a new drawn size or the picture has to be decoded
// again. Both directions count: one more row, 487 against 486, is enough to need it.
TEST(Placement, DecodedPixelsCoverTheViewUntilItGrowsPastThem) {
    struct Case {
        const char* what;
        Size decoded, natural, placed;
        bool covers;
    };
    // The last row is covered although 1300 × 900 is far larger than 300 × 200: everything the
    // picture has is decoded already, so decoding again would bring no more detail.
    const Case cases[] = {
        {"view shrank", {649, 486}, {4000, 3000}, {500, 375}, true},
        {"same size", {649, 486}, {4000, 3000}, {649, 486}, true},
        {"view grew", {649, 486}, {4000, 3000}, {800, 600}, false},
        {"grew in height only", {649, 486}, {4000, 3000}, {649, 487}, false},
        {"mode switched to natural size", {649, 486}, {4000, 3000}, {4000, 3000}, false},
        {"whole picture decoded", {300, 200}, {300, 200}, {1300, 900}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(picture::decoded_covers(c.decoded, c.natural, c.placed), c.covers);
    }
}
