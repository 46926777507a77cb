// SPDX-License-Identifier: GPL-3.0-or-later
// A JPEG drawn at its natural size and larger than the view: only the part the view shows is
// decoded, and it is the same part, upright, as the whole picture decoded by gdk-pixbuf and turned.
#include <glibmm/spawn.h>

#include <fstream>

#include "PictureViewTest.h"
#include "picture/JpegTopLeft.h"
#include "picture/PhotoFile.h"
#include "tests/kit/RunTool.h"
#include "tests/kit/TempFolder.h"

using namespace picture_test;

namespace {

// Red grows to the right and green downwards, so that every corner differs, with fine grey stripes
// over them, so that a part a few columns or rows off differs too.
Glib::RefPtr<Gdk::Pixbuf> corners_and_stripes(int width, int height) {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, width, height);
    for (int y = 0; y < height; ++y) {
        guint8* row = pixbuf->get_pixels() + std::size_t(y) * pixbuf->get_rowstride();
        for (int x = 0; x < width; ++x) {
            const int stripes = (x % 7 < 3 ? 40 : 0) + (y % 5 < 2 ? 40 : 0);
            row[x * 3] = guint8(x * 170 / width + stripes);
            row[x * 3 + 1] = guint8(y * 170 / height + stripes);
            row[x * 3 + 2] = guint8(85 + stripes);
        }
    }
    return pixbuf;
}

// The largest difference of a channel between the part and the same pixels at the whole's top left.
int largest_difference(const picture::PixbufPtr& part, const picture::PixbufPtr& whole) {
    const picture::Size size = picture::size_of(part);
    int largest = 0;
    for (int y = 0; y < size.height; ++y) {
        const guchar* a = gdk_pixbuf_get_pixels(part.get()) + std::size_t(y) * gdk_pixbuf_get_rowstride(part.get());
        const guchar* b = gdk_pixbuf_get_pixels(whole.get()) + std::size_t(y) * gdk_pixbuf_get_rowstride(whole.get());
        for (int i = 0; i < size.width * 3; ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

const picture::Fit kNaturalSize{{100, 70}, false, false};

}  // namespace

TEST(JpegTopLeft, KeepsTheUprightTopLeftPartOfEveryOrientationAndKindOfJpeg) {
    TempFolder folder;
    // Stored 301 × 203: neither side a whole number of blocks.
    const auto stored = corners_and_stripes(301, 203);
    struct Case {
        std::string what;
        std::string path;
        int orientation;
    };
    std::vector<Case> cases;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = "orientation" + std::to_string(orientation) + ".jpg";
        cases.push_back({name, save_jpeg_with_orientation(stored, folder / name, orientation), orientation});
    }
    kit::run_tool({"convert", folder / "orientation7.jpg", "-interlace", "JPEG", folder / "progressive.jpg"});
    cases.push_back({"progressive, orientation 7", folder / "progressive.jpg", 7});
    kit::run_tool({"convert", folder / "orientation6.jpg", "-colorspace", "Gray", folder / "grey.jpg"});
    cases.push_back({"grey, orientation 6", folder / "grey.jpg", 6});
    kit::run_tool({"convert", folder / "orientation3.jpg", "-sampling-factor", "1x1", folder / "full-colour.jpg"});
    cases.push_back({"colour not subsampled, orientation 3", folder / "full-colour.jpg", 3});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<picture::DecodedPicture> part =
            picture::read_jpeg_top_left(picture::PhotoFile(c.path), kNaturalSize, nullptr, 0);
        ASSERT_TRUE(part);
        const picture::Size natural = c.orientation >= 5 ? picture::Size{203, 301} : picture::Size{301, 203};
        EXPECT_EQ(part->natural, natural);
        EXPECT_TRUE(part->top_left_only);
        EXPECT_EQ(text(picture::size_of(part->pixels)), "100x70");
        const picture::DecodedPicture whole = picture::decode_picture(c.path, "jpeg", {{1000, 1000}, false, false});
        ASSERT_EQ(whole.natural, natural);
        // Only the edges of the decoded columns and rows may come out a little differently.
        EXPECT_LE(largest_difference(part->pixels, whole.pixels), 4);
    }
}

TEST(JpegTopLeft, LeavesToTheNormalReaderWhatItCannotDoBetter) {
    TempFolder folder;
    const std::string photo = save_jpeg_with_orientation(corners_and_stripes(301, 203), folder / "photo.jpg", 6);
    std::string bytes;
    {
        std::ifstream in(photo, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(folder / "cut.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::string damaged = bytes;
    for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 40; ++i) damaged[i] = '\xff';
    std::ofstream(folder / "damaged.jpg", std::ios::binary) << damaged;
    kit::run_tool({"convert", photo, "-colorspace", "CMYK", folder / "cmyk.jpg"});
    struct Case {
        const char* what;
        std::string path;
        picture::Fit fit;
    };
    const Case cases[] = {
        {"fitted to the view", photo, {{100, 70}, true, true}},
        {"shown whole at its natural size", photo, {{300, 400}, false, false}},
        {"a view not laid out yet", photo, {{0, 0}, false, false}},
        {"turned, it fits in the view", photo, {{210, 310}, false, false}},
        {"cut short", folder / "cut.jpg", kNaturalSize},
        {"damaged", folder / "damaged.jpg", kNaturalSize},
        {"CMYK", folder / "cmyk.jpg", kNaturalSize},
        {"a PNG", save(solid(301, 203, kRed), folder / "png.jpg", "png"), kNaturalSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(picture::read_jpeg_top_left(picture::PhotoFile(c.path), c.fit, nullptr, 0));
    }
    // A missing file is not even opened: the one way files are opened says so.
    EXPECT_THROW(picture::PhotoFile(folder / "missing.jpg"), Glib::Error);
    // Sure to apply, but given up: no pixels.
    EXPECT_FALSE(picture::read_jpeg_top_left(picture::PhotoFile(photo), kNaturalSize, nullptr, 100 * 70 - 1)->pixels);
    EXPECT_TRUE(picture::read_jpeg_top_left(picture::PhotoFile(photo), kNaturalSize, nullptr, 100 * 70)->pixels);
    GCancellable* cancelled = g_cancellable_new();
    g_cancellable_cancel(cancelled);
    EXPECT_FALSE(picture::read_jpeg_top_left(picture::PhotoFile(photo), kNaturalSize, cancelled, 0)->pixels);
    g_object_unref(cancelled);
}

TEST(JpegTopLeft, TellsWhatAProgressiveJpegHoldsWhileItIsRead) {
    TempFolder folder;
    const std::string baseline = save_jpeg_with_orientation(corners_and_stripes(301, 203), folder / "baseline.jpg", 1);
    kit::run_tool({"convert", baseline, "-interlace", "JPEG", "-sampling-factor", "1x1", folder / "progressive.jpg"});
    kit::run_tool({"convert", baseline, "-interlace", "JPEG", "-sampling-factor", "2x2", folder / "subsampled.jpg"});
    // 38 × 26 blocks of 8 × 8 pixels, of 64 coefficients of 2 bytes, for each colour; the colours
    // subsampled 2 × 2 have 19 × 13.
    struct Case {
        const char* what;
        std::string path;
        std::int64_t bytes;
    };
    const Case cases[] = {
        {"progressive", folder / "progressive.jpg", 38 * 26 * 3 * 128},
        {"progressive, colour subsampled", folder / "subsampled.jpg", (38 * 26 + 2 * 19 * 13) * 128},
        {"baseline", baseline, 0},
        {"a PNG", save(solid(301, 203, kRed), folder / "png.jpg", "png"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(picture::progressive_jpeg_coefficient_bytes(picture::PhotoFile(c.path)), c.bytes);
    }
}
