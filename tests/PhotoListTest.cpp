// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PhotoList.h"

#include <gtest/gtest.h>

#include <stdexcept>

using core::PhotoList;

namespace {

PhotoList list_of(std::initializer_list<const char*> texts) {
    PhotoList list;
    for (const char* text : texts) list.add(text);
    return list;
}

}  // namespace

TEST(PhotoList, IndexOfFoldsOnlyAsciiLetters) {
    struct Case {
        const char* wanted;
        int expected;
    };
    // É and é end in the bytes 0x89 and 0xA9, '[' and '{' are 0x5B and 0x7B: both pairs differ by
    // 0x20, exactly as 'A' and 'a' do. Folding by that bit without checking for a letter would
    // match them.
    const Case cases[] = {
        {"/a/B.jpg", 0},             // the first match wins
        {"/A/b.jpg", 0},             //
        {"/a/\xC3\x89.jpg", -1},     // É and é differ: multi-byte characters must match exactly
        {"/a/\xC3\xA9.JPG", 2},      // while the ASCII letters around them still fold
        {"/a/b.jp", -1},             // lengths differ
        {"/a/b.jpg ", -1},           //
        {"", 3},                     // an empty entry is an entry
        {"/a/[.jpg", -1},            // '[' is 'A'-… only in the folding of letters
    };
    auto list = list_of({"/a/b.JPG", "/a/B.jpg", "/a/\xC3\xA9.jpg", "", "/a/{.jpg"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(list.IndexOf(c.wanted), c.expected);
        EXPECT_EQ(core::ExisteNaLista(list, c.wanted), c.expected >= 0);
    }
}

TEST(PhotoList, SelectionRules) {
    auto list = list_of({"a", "b", "c"});
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(2);
    // A refused index must leave the selection as it was, whereas any negative one, such as -7
    // below, clears it and reads back as -1.
    EXPECT_THROW(list.SetItemIndex(3), std::out_of_range);
    EXPECT_EQ(list.ItemIndex(), 2);
    list.add("d");
    EXPECT_EQ(list.ItemIndex(), 2);
    list.SetItemIndex(-7);
    EXPECT_EQ(list.ItemIndex(), -1);
    list.SetItemIndex(1);
    list.clear();
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.count(), 0);
}

TEST(PhotoList, RemoveKeepsIndexAndSelectionInStep) {
    auto list = list_of({"a", "B", "c", "b"});
    // A refused removal changes nothing, which the count confirms before the real removals start.
    EXPECT_THROW(list.remove(4), std::out_of_range);
    EXPECT_THROW(list.remove(-1), std::out_of_range);
    EXPECT_EQ(list.count(), 4);

    list.SetItemIndex(2);
    list.remove(0);  // the selection follows its entry
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(list.get(list.ItemIndex()), "c");
    list.remove(1);  // removing the selected entry leaves none selected
    EXPECT_EQ(list.ItemIndex(), -1);

    // "B" and "b" are left, equal once folded. Removing the first must not make the lookup forget
    // the second, which moves from 1 to 0.
    EXPECT_EQ(list.IndexOf("b"), 0);
    list.remove(0);
    EXPECT_EQ(list.IndexOf("b"), 0);  // the other spelling is still there
    list.remove(0);
    EXPECT_EQ(list.IndexOf("b"), -1);
    EXPECT_FALSE(list.contains("B"));
}

// "/a/x.JPG" equals two entries when case is ignored but none byte for byte, so the exact search
// gives -1. IndexOf stops at the first twin even when a later one is spelled exactly as asked.
TEST(PhotoList, IndexOfExactIgnoresCaseTwins) {
    auto list = list_of({"/a/x.jpg", "/a/y.jpg", "/a/X.JPG"});
    EXPECT_EQ(list.index_of_exact("/a/X.JPG"), 2);
    EXPECT_EQ(list.index_of_exact("/a/x.JPG"), -1);
    EXPECT_EQ(list.IndexOf("/a/X.JPG"), 0);
}

TEST(PhotoList, NeighboursAreTheNextThenThePreviousWrappingAround) {
    struct Case {
        std::vector<std::string> entries;
        int selected;
        std::vector<std::string> expected;
    };
    // With two entries the next and the previous are the same one, given once. From the last of
    // four, the next wraps around to "a".
    const Case cases[] = {
        {{"a", "b", "c", "d"}, 1, {"c", "a"}},
        {{"a", "b", "c", "d"}, 0, {"b", "d"}},
        {{"a", "b", "c", "d"}, 3, {"a", "c"}},
        {{"a", "b"}, 0, {"b"}},
        {{"a"}, 0, {}},
        {{"a", "b"}, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        core::PhotoList list;
        list.assign(c.entries);
        // Selected after the entries are in, since an index beyond the end throws.
        list.SetItemIndex(c.selected);
        EXPECT_EQ(core::neighbours_of(list), c.expected);
    }
}
