// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the picture view tests: pictures written to disk, and a real window holding the view.
#pragma once

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "tests/kit/ExifOrientation.h"
#include "tests/kit/MainLoop.h"
#include "tests/kit/PictureViewProbe.h"
#include "ui/PictureView.h"

namespace picture_test {

constexpr guint32 kRed = 0xff0000ff;
constexpr guint32 kGreen = 0x00c000ff;
constexpr guint32 kBlue = 0x0000ffff;

inline Glib::RefPtr<Gdk::Pixbuf> solid(int width, int height, guint32 rgba) {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, width, height);
    pixbuf->fill(rgba);
    return pixbuf;
}

// Left half one colour, right half another: shows which way a picture was turned.
inline Glib::RefPtr<Gdk::Pixbuf> halves(int width, int height, guint32 left, guint32 right) {
    auto pixbuf = solid(width, height, left);
    Gdk::Pixbuf::create_subpixbuf(pixbuf, width / 2, 0, width - width / 2, height)->fill(right);
    return pixbuf;
}

inline std::string save(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf, const std::string& path, const std::string& type) {
    pixbuf->save(path, type);
    return path;
}

// A JPEG that says how to turn it.
inline std::string save_jpeg_with_orientation(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf, const std::string& path,
                                              int orientation) {
    gchar* buffer = nullptr;
    gsize size = 0;
    pixbuf->save_to_buffer(buffer, size, "jpeg");
    const std::string jpeg(buffer, size);
    g_free(buffer);
    std::ofstream(path, std::ios::binary) << kit::with_exif_orientation(jpeg, orientation);
    return path;
}

inline std::string text(picture::Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// A window whose whole client area is the picture view.
class ViewWindow : public Gtk::Window {
public:
    explicit ViewWindow(int width = 649, int height = 488) {
        add(view);
        set_default_size(width, height);
        move(0, 0);
        probe.signal_painted().connect([this] { ++paints; });
        show_all();
        EXPECT_TRUE(kit::run_until([&] { return paints > 0 && view.get_allocation().get_width() == width; }));
    }

    // Paints what is pending and returns once the view has been painted again.
    void repaint() {
        const int before = paints;
        view.queue_draw();
        EXPECT_TRUE(kit::run_until([&] { return paints > before; }));
    }

    // Shows the file and returns once its picture has come; a failure to read it is thrown from here.
    void load_and_wait(const std::string& path) {
        view.load(path);
        probe.wait_until_read();
    }

    // Returns once the view has its new size, whatever is still being read for it.
    void resize_to(int width, int height) {
        resize(width, height);
        EXPECT_TRUE(kit::run_until([&] {
            return view.get_allocation().get_width() == width && view.get_allocation().get_height() == height;
        }));
    }

    void resize_and_wait(int width, int height) {
        resize_to(width, height);
        probe.wait_until_read();
        repaint();
    }

    // Sets the two options and returns once the view has drawn what it read for them.
    void refit_and_wait(bool proportional, bool stretch) {
        view.set_proportional(proportional);
        view.set_stretch(stretch);
        probe.wait_until_read();
        repaint();
    }

    // The colour of the window's pixel as it is on screen, 0xRRGGBB.
    guint32 pixel(int x, int y) {
        GdkPixbuf* shot = gdk_pixbuf_get_from_drawable(nullptr, get_window()->gobj(), nullptr, x, y, 0, 0, 1, 1);
        const guchar* p = gdk_pixbuf_get_pixels(shot);
        const guint32 rgb = (p[0] << 16) | (p[1] << 8) | p[2];
        g_object_unref(shot);
        return rgb;
    }

    ui::PictureView view;
    kit::PictureViewProbe probe{view};
    int paints = 0;
};

inline bool near(guint32 rgb, guint32 rgba) {
    for (int shift = 8; shift <= 24; shift += 8) {
        const int a = (rgb >> (shift - 8)) & 0xff;
        const int b = (rgba >> shift) & 0xff;
        if (std::abs(a - b) > 12) return false;
    }
    return true;
}

}  // namespace picture_test
