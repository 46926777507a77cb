// SPDX-License-Identifier: GPL-3.0-or-later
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
        {"icon-16.png", 16, 16},    {"icon-32.png", 32, 32},    {"icon-48.png", 48, 48},
        {"icon-128.png", 128, 128}, {"icon-512.png", 512, 512}, {"instructions.png", 1680, 1260},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = ui::load_resource_pixbuf(c.name);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->get_width(), c.width);
        EXPECT_EQ(picture->get_height(), c.height);
    }
}

// The instruction picture the window opens with is built in raw, made by the build from its PNG:
// as RGB rows for the view, and as xRGB in this machine's byte order for the display server.
TEST(Resources, TheInstructionPictureAtTheViewsSizeIsThePixelsOfItsPng) {
    const auto png = Gdk::Pixbuf::create_from_file(DAX_RESOURCES_DIR "/instructions-649.png");
    ASSERT_EQ(png->get_width(), 649);
    ASSERT_EQ(png->get_height(), 486);
    const int rgb_stride = 1948;  // 649 × 3, padded to 4 bytes
    gsize rgb_size = 0;
    gsize xrgb_size = 0;
    const auto rgb_bytes = ui::resource_bytes("instructions-649.rgb");
    const auto xrgb_bytes = ui::resource_bytes("instructions-649.xrgb");
    const auto* rgb = static_cast<const guint8*>(rgb_bytes->get_data(rgb_size));
    const auto* xrgb = static_cast<const guint32*>(xrgb_bytes->get_data(xrgb_size));
    ASSERT_EQ(rgb_size, gsize(rgb_stride) * 486);
    ASSERT_EQ(xrgb_size, gsize(649) * 4 * 486);
    int differing = 0;
    for (int y = 0; y < 486; ++y) {
        for (int x = 0; x < 649; ++x) {
            const guint8* from = png->get_pixels() + y * png->get_rowstride() + x * png->get_n_channels();
            const guint8* raw = rgb + y * rgb_stride + x * 3;
            const guint32 value = (guint32(from[0]) << 16) | (guint32(from[1]) << 8) | from[2];
            if (raw[0] != from[0] || raw[1] != from[1] || raw[2] != from[2] || xrgb[y * 649 + x] != value) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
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
