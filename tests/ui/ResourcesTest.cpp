#include <gtest/gtest.h>

#include "ui/Resources.h"

// Every embedded picture decodes and has the size the windows and the picture view rely on;
// a PNG rendered at the wrong size by resources/render.sh shows up here.
TEST(Resources, EveryPictureLoadsAtItsSize) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"icon-16.png", 16, 16},
        {"icon-32.png", 32, 32},
        {"icon-48.png", 48, 48},
        {"icon-128.png", 128, 128},
        {"icon-512.png", 512, 512},
        {"instructions.png", 1680, 1260},
        {"instructions-649.png", 649, 486},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = ui::load_resource_pixbuf(c.name);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->get_width(), c.width);
        EXPECT_EQ(picture->get_height(), c.height);
    }
}

// The icons keep their transparent corners: a window manager draws them on any background.
TEST(Resources, IconsHaveTransparency) {
    for (const auto& icon : ui::program_icons()) {
        SCOPED_TRACE(icon->get_width());
        ASSERT_TRUE(icon->get_has_alpha());
        const guint8* top_right = icon->get_pixels() + (icon->get_width() - 1) * icon->get_n_channels();
        EXPECT_EQ(top_right[3], 0);
    }
}

TEST(Resources, ProgramIconsComeInTheFourWindowSizes) {
    std::vector<int> sizes;
    for (const auto& icon : ui::program_icons()) {
        EXPECT_EQ(icon->get_width(), icon->get_height());
        sizes.push_back(icon->get_width());
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 128}));
}

TEST(Resources, ScalesWhileDecodingKeepingTheAspectRatio) {
    struct Case {
        int width;
        int height;
        int expected_width;
        int expected_height;
    };
    // 1680 x 1260 is 4:3; the view of the main window at its first size is 649 x 488, where
    // gdk-pixbuf rounds 486.75 to the nearest pixel.
    const Case cases[] = {{649, 488, 649, 487}, {420, -1, 420, 315}, {-1, 126, 168, 126}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const auto picture = ui::load_resource_pixbuf("instructions.png", c.width, c.height);
        EXPECT_EQ(picture->get_width(), c.expected_width);
        EXPECT_EQ(picture->get_height(), c.expected_height);
    }
}

TEST(Resources, AnUnknownNameThrows) { EXPECT_THROW(ui::load_resource_pixbuf("no-such-picture.png"), Glib::Error); }
