// SPDX-License-Identifier: GPL-3.0-or-later
// The picture view in a real window under the virtual display: loading, failures, placement on
// screen, Exif orientation and decoding no more than the view needs.
#include "PictureViewTest.h"

#include "tests/kit/TempFolder.h"

using namespace picture_test;

TEST(PictureView, FailedLoadsSayWhyAndShowNoOtherPhoto) {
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
        // The photo before is gone from the view, which says why it shows nothing.
        EXPECT_EQ(window.probe.shown_path(), "");
        EXPECT_FALSE(window.probe.has_picture());
        EXPECT_EQ(window.probe.cannot_show(), "This photo cannot be shown: " + message);
        window.repaint();
        EXPECT_FALSE(near(window.pixel(0, 0), kGreen));
        window.load_and_wait(shown);
        EXPECT_EQ(window.probe.cannot_show(), "");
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
        EXPECT_EQ(window.probe.shown_path(), path);
        EXPECT_EQ(text(window.probe.picture_size()), "24x16");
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
    EXPECT_EQ(text(window.probe.picture_size()), "0x0");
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
    EXPECT_EQ(text(window.probe.picture_size()), "200x400");
    EXPECT_EQ(text(window.probe.placed_size()), "75x150");
    EXPECT_EQ(text(window.probe.decoded_size()), "75x150");
    EXPECT_TRUE(near(window.pixel(37, 10), kRed));
    EXPECT_TRUE(near(window.pixel(37, 140), kBlue));
}

TEST(PictureView, DecodesAgainOnlyWhenTheViewGrowsPastWhatWasRead) {
    TempFolder folder;
    const std::string photo = save(halves(1600, 1200, kRed, kBlue), folder / "photo.jpg", "jpeg");
    ViewWindow window;
    window.load_and_wait(photo);
    window.repaint();
    EXPECT_EQ(text(window.probe.decoded_size()), "649x486");

    window.resize_and_wait(1000, 800);
    EXPECT_EQ(text(window.probe.decoded_size()), "1000x750");
    EXPECT_TRUE(near(window.pixel(999, 749), kBlue));

    window.resize_and_wait(649, 488);
    EXPECT_EQ(text(window.probe.decoded_size()), "1000x750");
    EXPECT_TRUE(near(window.pixel(648, 485), kBlue));

    // Natural size needs every pixel the view shows, unscaled.
    window.refit_and_wait(false, false);
    EXPECT_EQ(text(window.probe.decoded_size()), "649x488");
}

TEST(PictureView, KeepsOnlyWhatTheViewShowsOfALargePictureAtNaturalSize) {
    // Upright: red top left, blue top right, green bottom left, yellow bottom right, meeting at
    // (800, 600). A picture squeezed into the view, or the wrong corner of it, shows another colour.
    constexpr guint32 kYellow = 0xffff00ff;
    const auto upright = solid(1600, 1200, kRed);
    Gdk::Pixbuf::create_subpixbuf(upright, 800, 0, 800, 600)->fill(kBlue);
    Gdk::Pixbuf::create_subpixbuf(upright, 0, 600, 800, 600)->fill(kGreen);
    Gdk::Pixbuf::create_subpixbuf(upright, 800, 600, 800, 600)->fill(kYellow);
    // Stored so that the orientation turns it upright: each turns back as itself, but for the quarter turns.
    const auto stored_for = [&](int orientation) {
        const int back = orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
        return Glib::wrap(picture::turned_upright(upright->gobj(), back));
    };
    TempFolder folder;
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"PNG", save(upright, folder / "upright.png", "png")},
        {"JPEG", save_jpeg_with_orientation(upright, folder / "upright.jpg", 1)},
        {"JPEG turned half round", save_jpeg_with_orientation(stored_for(3), folder / "3.jpg", 3)},
        {"JPEG turned a quarter clockwise", save_jpeg_with_orientation(stored_for(6), folder / "6.jpg", 6)},
        {"JPEG turned a quarter and mirrored", save_jpeg_with_orientation(stored_for(7), folder / "7.jpg", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewWindow window;
        window.view.set_proportional(false);
        window.view.set_stretch(false);
        window.load_and_wait(c.path);
        window.repaint();
        EXPECT_EQ(text(window.probe.picture_size()), "1600x1200");
        EXPECT_EQ(text(window.probe.decoded_size()), "649x488");
        EXPECT_TRUE(near(window.pixel(0, 0), kRed));
        EXPECT_TRUE(near(window.pixel(648, 487), kRed));

        window.resize_and_wait(1000, 800);
        EXPECT_EQ(text(window.probe.decoded_size()), "1000x800");
        EXPECT_TRUE(near(window.pixel(795, 595), kRed));
        EXPECT_TRUE(near(window.pixel(995, 5), kBlue));
        EXPECT_TRUE(near(window.pixel(5, 795), kGreen));
        EXPECT_TRUE(near(window.pixel(995, 795), kYellow));

        // Fitted again, the part is never stretched over the view: the whole picture is read.
        window.refit_and_wait(true, true);
        EXPECT_EQ(text(window.probe.decoded_size()), "1000x750");
        EXPECT_TRUE(near(window.pixel(10, 10), kRed));
        EXPECT_TRUE(near(window.pixel(990, 740), kYellow));
    }
}

// The copy the window opens with goes to the display server as it is built in: on screen it is the
// picture itself, every pixel, the colours in their places.
TEST(PictureView, InstructionPictureIsOnScreenAsItsPng) {
    ViewWindow window;
    const auto png = Gdk::Pixbuf::create_from_file(DAX_RESOURCES_DIR "/instructions-649.png");
    GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, window.get_window()->gobj(), nullptr, 0, 0, 0, 0, 649, 486);
    ASSERT_TRUE(shot);
    int differing = 0;
    for (int y = 0; y < 486; ++y) {
        const guint8* on_screen = gdk_pixbuf_get_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot);
        const guint8* in_png = png->get_pixels() + y * png->get_rowstride();
        for (int x = 0; x < 649 * 3; ++x) differing += on_screen[x] != in_png[x];
    }
    g_object_unref(shot);
    EXPECT_EQ(differing, 0);
}

TEST(PictureView, InstructionPictureReadsItsLargeCopyOnlyWhenTheViewGrows) {
    ViewWindow window;
    EXPECT_EQ(text(window.probe.picture_size()), "1680x1260");
    EXPECT_EQ(text(window.probe.placed_size()), "649x486");
    EXPECT_EQ(text(window.probe.decoded_size()), "649x486");

    window.resize_and_wait(1000, 800);
    EXPECT_EQ(text(window.probe.placed_size()), "1000x750");
    EXPECT_EQ(text(window.probe.decoded_size()), "1680x1260");
}
