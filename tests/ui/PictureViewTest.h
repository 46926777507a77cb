// Helpers for the picture view tests: pictures written to disk, and a real window holding the view.
#pragma once

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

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

// A JPEG whose Exif block says how to turn it, written by hand since gdk-pixbuf's writer has no such option.
inline std::string save_jpeg_with_orientation(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf, const std::string& path,
                                              int orientation) {
    gchar* buffer = nullptr;
    gsize size = 0;
    pixbuf->save_to_buffer(buffer, size, "jpeg");
    const std::string jpeg(buffer, size);
    g_free(buffer);
    std::string exif(
        "\xFF\xE1\x00\x22"
        "Exif\0\0"
        "MM\x00\x2A\x00\x00\x00\x08"
        "\x00\x01"
        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
        "\x00\x00\x00\x00",
        36);
    exif[4 + 6 + 8 + 2 + 9] = static_cast<char>(orientation);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    const std::string file = jpeg.substr(0, 2) + exif + jpeg.substr(2);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return path;
}

inline std::string text(ui::Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// A window whose whole client area is the picture view.
class ViewWindow : public Gtk::Window {
public:
    explicit ViewWindow(int width = 649, int height = 488) {
        add(view);
        set_default_size(width, height);
        move(0, 0);
        view.signal_painted().connect([this] { ++paints; });
        show_all();
        EXPECT_TRUE(pump_until([&] { return paints > 0 && view.get_allocation().get_width() == width; }));
    }

    // Handles what the X server has sent until `done` holds; the sync makes the server answer
    // everything asked so far, so a bounded number of rounds is enough without waiting on a clock.
    static bool pump_until(const std::function<bool()>& done) {
        for (int round = 0; round < 200; ++round) {
            gdk_display_sync(gdk_display_get_default());
            while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
            if (done()) return true;
        }
        return false;
    }

    // Paints what is pending and returns once the view has been painted again.
    void repaint() {
        const int before = paints;
        view.queue_draw();
        EXPECT_TRUE(pump_until([&] { return paints > before; }));
    }

    // Shows the file and returns once its picture has come; a failure to read it is thrown from here.
    void load_and_wait(const std::string& path) {
        view.load(path);
        view.wait_until_read();
    }

    // Returns once the view has its new size, whatever is still being read for it.
    void resize_to(int width, int height) {
        resize(width, height);
        EXPECT_TRUE(pump_until([&] {
            return view.get_allocation().get_width() == width && view.get_allocation().get_height() == height;
        }));
    }

    void resize_and_wait(int width, int height) {
        resize_to(width, height);
        view.wait_until_read();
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
