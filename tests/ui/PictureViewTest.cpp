// The picture view in a real window under the virtual display: loading, failures, placement on
// screen, Exif orientation and decoding no more than the view needs.
#include "PictureViewTest.h"

#include "TempFolder.h"

using namespace picture_test;

TEST(PictureView, FailedLoadsSayWhyAndKeepThePictureOnScreen) {
    TempFolder folder;
    const std::string shown = save(solid(40, 30, kGreen), folder / "shown.png", "png");
    struct Case {
        const char* what;
        std::string path;
        const char* message;  // the whole message, or a part of the toolkit's
        bool whole;
    };
    const Case cases[] = {
        {"extension no reader handles", folder.write("notes.txt", "hello"), "Unknown picture extension", true},
        {"no extension", folder.write("README", "hello"), "Unknown picture extension", true},
        {"dot in the folder only", folder.path() + "photos.jpg/README", "Unknown picture extension", true},
        {"text file named .jpg", folder.write("fake.jpg", "this is not a picture"), "JPEG", false},
        {"PNG named .jpg: the extension chooses the reader", save(solid(8, 8, kRed), folder / "png.jpg", "png"), "JPEG",
         false},
        {"missing file", folder / "gone.png", "No such file", false},
        {"empty file", folder.write("empty.bmp", ""), "contains no data", false},
    };
    ViewWindow window;
    window.load_and_wait(shown);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = "(nothing thrown)";
        try {
            window.load_and_wait(c.path);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (const Glib::Error& e) {
            message = e.what();
        }
        if (c.whole) {
            EXPECT_EQ(message, c.message);
        } else {
            EXPECT_NE(message, "(nothing thrown)");
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        EXPECT_EQ(window.view.shown_path(), shown);
        EXPECT_EQ(text(window.view.picture_size()), "40x30");
        window.repaint();
        EXPECT_TRUE(near(window.pixel(0, 0), kGreen));
    }
}

TEST(PictureView, ReadsEveryFormatByExtensionWithoutRegardToCase) {
    TempFolder folder;
    struct Case {
        const char* name;
        const char* type;
    };
    const Case cases[] = {
        {"a.JPG", "jpeg"}, {"b.JpEg", "jpeg"}, {"c.jpe", "jpeg"},  {"d.JFIF", "jpeg"}, {"e.PNG", "png"},
        {"f.Bmp", "bmp"},  {"g.TIF", "tiff"},  {"h.tiff", "tiff"}, {"i.ICO", "ico"},   {"j.cur", "ico"},
    };
    ViewWindow window;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = save(solid(24, 16, kBlue), folder / c.name, c.type);
        window.load_and_wait(path);
        EXPECT_EQ(window.view.shown_path(), path);
        EXPECT_EQ(text(window.view.picture_size()), "24x16");
    }
}

TEST(PictureView, DrawsWhereThePlacementSaysForEachOption) {
    TempFolder folder;
    // 400 × 300 in 649 × 488 places exactly as 4000 × 3000 does: 649 × 486, the height truncated.
    const std::string small = save(solid(400, 300, kGreen), folder / "small.png", "png");
    const std::string large = save(solid(1000, 800, kGreen), folder / "large.png", "png");
    struct Case {
        const char* what;
        const std::string& path;
        bool proportional, stretch;
        int width, height;  // where the picture ends on screen
    };
    const Case cases[] = {
        {"both on", small, true, true, 649, 486},
        {"proportional only: natural size", small, true, false, 400, 300},
        {"stretch only: the whole view", small, false, true, 649, 488},
        {"neither: natural size", small, false, false, 400, 300},
        {"proportional only, larger than the view", large, true, false, 610, 488},
        {"neither, larger than the view: cut off", large, false, false, 649, 488},
    };
    ViewWindow window;
    const guint32 background = window.pixel(648, 487);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.view.set_proportional(c.proportional);
        window.view.set_stretch(c.stretch);
        window.load_and_wait(c.path);
        window.repaint();
        EXPECT_TRUE(near(window.pixel(0, 0), kGreen));
        EXPECT_TRUE(near(window.pixel(c.width - 1, c.height - 1), kGreen));
        if (c.width < 649) {
            EXPECT_EQ(window.pixel(c.width, 0), background);
        }
        if (c.height < 488) {
            EXPECT_EQ(window.pixel(0, c.height), background);
        }
    }
    window.view.clear();
    window.repaint();
    EXPECT_EQ(window.pixel(0, 0), background);
    EXPECT_EQ(text(window.view.picture_size()), "0x0");
}

TEST(PictureView, TurnsPhotosUprightAsTheirExifSays) {
    TempFolder folder;
    // Stored 400 × 200, red left and blue right; orientation 6 turns it a quarter clockwise, so the
    // upright photo is 200 × 400 with red on top. In 200 × 150 it is drawn at 75 × 150, which is all
    // that may be decoded.
    const std::string photo = save_jpeg_with_orientation(halves(400, 200, kRed, kBlue), folder / "turned.jpg", 6);
    ViewWindow window(200, 150);
    window.load_and_wait(photo);
    window.repaint();
    EXPECT_EQ(text(window.view.picture_size()), "200x400");
    EXPECT_EQ(text(window.view.placed_size()), "75x150");
    EXPECT_EQ(text(window.view.decoded_size()), "75x150");
    EXPECT_TRUE(near(window.pixel(37, 10), kRed));
    EXPECT_TRUE(near(window.pixel(37, 140), kBlue));
}

TEST(PictureView, DecodesAgainOnlyWhenTheViewGrowsPastWhatWasRead) {
    TempFolder folder;
    const std::string photo = save(halves(1600, 1200, kRed, kBlue), folder / "photo.jpg", "jpeg");
    ViewWindow window;
    window.load_and_wait(photo);
    window.repaint();
    EXPECT_EQ(text(window.view.decoded_size()), "649x486");

    window.resize_and_wait(1000, 800);
    EXPECT_EQ(text(window.view.decoded_size()), "1000x750");
    EXPECT_TRUE(near(window.pixel(999, 749), kBlue));

    window.resize_and_wait(649, 488);
    EXPECT_EQ(text(window.view.decoded_size()), "1000x750");
    EXPECT_TRUE(near(window.pixel(648, 485), kBlue));

    // Natural size needs every pixel.
    window.view.set_proportional(false);
    window.view.set_stretch(false);
    window.view.wait_until_read();
    window.repaint();
    EXPECT_EQ(text(window.view.decoded_size()), "1600x1200");
}

TEST(PictureView, InstructionPictureReadsItsLargeCopyOnlyWhenTheViewGrows) {
    ViewWindow window;
    EXPECT_EQ(text(window.view.picture_size()), "1680x1260");
    EXPECT_EQ(text(window.view.placed_size()), "649x486");
    EXPECT_EQ(text(window.view.decoded_size()), "649x487");

    window.resize_and_wait(1000, 800);
    EXPECT_EQ(text(window.view.placed_size()), "1000x750");
    EXPECT_EQ(text(window.view.decoded_size()), "1680x1260");
}

namespace {

// An Exif segment holding one orientation tag, in either byte order.
std::string exif_segment(bool big_endian, int orientation, int type = 3) {
    auto u16 = [&](int v) {
        return big_endian ? std::string{char(v >> 8), char(v & 0xff)} : std::string{char(v & 0xff), char(v >> 8)};
    };
    const std::string tiff = (big_endian ? std::string("MM") : std::string("II")) + u16(42) + u16(big_endian ? 0 : 8) +
                             u16(big_endian ? 8 : 0) + u16(1) + u16(0x0112) + u16(type) + u16(big_endian ? 0 : 1) +
                             u16(big_endian ? 1 : 0) + u16(orientation) + u16(0) + u16(0) + u16(0);
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    return std::string("\xFF\xE1") + char((body.size() + 2) >> 8) + char((body.size() + 2) & 0xff) + body;
}

}  // namespace

TEST(PictureView, FindsTheExifOrientationBeforeDecoding) {
    const std::string soi("\xFF\xD8", 2);
    const std::string jfif = std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
    const std::string scan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    struct Case {
        const char* what;
        std::string bytes;
        int expected;
    };
    const Case cases[] = {
        {"big-endian, first segment", soi + exif_segment(true, 6) + scan, 6},
        {"little-endian, after the JFIF segment", soi + jfif + exif_segment(false, 8) + scan, 8},
        {"no Exif block", soi + jfif + scan, 1},
        {"Exif after the image data begins is not looked for", soi + scan + exif_segment(true, 6), 1},
        {"value out of range", soi + exif_segment(true, 9), 1},
        {"tag of the wrong type", soi + exif_segment(true, 6, 4), 1},
        {"cut off inside the tag", (soi + exif_segment(true, 6)).substr(0, 30), 1},
        {"not a JPEG", "\x89PNG\r\n\x1a\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::jpeg_exif_orientation(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
                  c.expected);
    }
}
