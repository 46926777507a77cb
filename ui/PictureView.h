// SPDX-License-Identifier: GPL-3.0-or-later
// The picture view `img`: shows the instruction picture, then the selected photo fitted to the view.
//
// Every picture is read by the worker threads of a PictureReader; the main loop only draws what it
// has. While the picture of the photo asked for is being read, the view shows the best it has for
// that photo: the preview the file carries, else, when only the view's size changed, the old pixels
// scaled, else the background.
#pragma once

#include <gtkmm.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "PhotoDecoder.h"
#include "PictureReader.h"
#include "Placement.h"

namespace ui {

class PictureView : public Gtk::DrawingArea {
public:
    PictureView();

    // Shows the file's picture, read with the reader its extension names. A picture read ahead from
    // the file as it is now is shown at once; otherwise the view shows its placeholder and the picture
    // comes when a worker has read it. Throws at once, keeping the old picture, when no reader handles
    // the file ("Unknown picture extension") or the file as it is now already failed to read. A failure
    // found later is thrown from the main loop, where the application's failure report shows it, and
    // brings back the picture shown before.
    void load(const std::string& path);
    // Starts reading these photos in the background, most likely next first, at the size the view
    // draws them; work for photos no longer named is dropped. Call it after each load with the
    // entries before and after the one shown. Paths no reader handles are left out.
    void prefetch(const std::vector<std::string>& paths);
    // Off: nothing is read ahead (for benchmarks that measure the difference).
    void set_prefetch_enabled(bool on);
    // Waits until every reading asked for has ended and takes what came, as the main loop would; a
    // failure of the photo waited for is thrown from here (for tests and benchmarks).
    void wait_until_read();
    // Stand-ins for the decoders (tests); only before the first load.
    void use_decoders(Decoders decoders) { m_reader.use_decoders(std::move(decoders)); }
    // Blank view.
    void clear();
    // The built-in instruction picture.
    void show_instructions();

    void set_proportional(bool on);
    void set_stretch(bool on);
    bool proportional() const { return m_proportional; }
    bool stretch() const { return m_stretch; }

    // The photo whose picture, or preview, is on screen; empty for the instruction picture, a blank
    // view, and while the photo asked for shows only the background.
    const std::string& shown_path() const { return m_shown.path; }
    // Whether what is on screen is the file's preview, standing in until its picture is read.
    bool showing_preview() const { return m_showing_preview; }
    // Whether there are pixels to draw, the instruction picture's included, not only the background.
    bool has_picture() const { return static_cast<bool>(m_shown.pixels); }
    // The photo asked for whose picture is still being read; empty when none.
    const std::string& waiting_path() const { return m_waiting.path; }
    // True while the photo asked for shows nothing of itself, only the background.
    bool showing_nothing_of_waited_photo() const { return !m_waiting.path.empty() && !m_showing_preview; }
    // The upright size of the whole picture on screen; 0 × 0 when blank. These three wait for the
    // instruction picture when it is still being read.
    Size picture_size();
    // How many pixels of it are kept in memory, which is less than the whole when the view is smaller.
    Size decoded_size();
    // The rectangle, from the top-left corner, that the picture takes in the view as it is now.
    Size placed_size();
    // Emitted when a paint of the view has been drawn (for tests and benchmarks that wait for the screen).
    sigc::signal<void>& signal_painted() { return m_painted; }

private:
    // A picture the view can draw, and what it is of.
    struct Picture {
        PixbufPtr pixels;  // upright, at the size it was read; null: the background
        Size natural;      // the upright size of the whole picture
        std::string path;  // empty for the instruction picture
        std::string reader;
        bool instructions = false;
        bool top_left_only = false;  // pixels are the picture's top-left part, unscaled
    };
    struct Waiting {
        std::string path;
        std::string reader;
    };

    bool on_expose_event(GdkEventExpose* event) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void draw(const GdkRectangle& area);

    Fit current_fit() const;
    void show(Picture picture, bool preview = false);
    void stop_waiting();
    void paint_now();
    void take_what_arrived();
    void ask_reader();
    bool send_orders();
    bool too_small(const Picture& picture) const;
    void read_large_instructions();
    void settle_instructions(bool wait);
    cairo_surface_t* drawn_for(cairo_surface_t* target, Size placed, Size visible);
    Glib::RefPtr<Gdk::Pixmap> instructions_pixmap(GdkPixbuf* source, GdkPixbuf* part, Size visible);

    // The instruction picture at the view's first size, as the view keeps it and as the display does.
    Glib::RefPtr<const Glib::Bytes> m_instructions_copy_xrgb;
    PixbufPtr m_instructions_copy;
    Glib::Dispatcher m_arrived;  // workers tell the main loop that something was read
    Picture m_shown;
    // m_shown's pixels as the view last drew them, kept by the display server for the next paint:
    // drawn from, at that placement, that much of it visible.
    Glib::RefPtr<Gdk::Pixmap> m_drawn_pixmap;  // where m_drawn draws when GDK sent the pixels
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> m_drawn{nullptr, &cairo_surface_destroy};
    PixbufPtr m_drawn_from;
    Size m_drawn_placed;
    Size m_drawn_visible;
    Picture m_before;   // shown before the photo waited for, brought back if it cannot be read
    Waiting m_waiting;  // the photo asked for whose picture has not come yet
    bool m_showing_preview = false;
    std::future<PixbufPtr> m_instructions;     // the large instruction picture, ready once it is read
    std::future<void> m_instructions_reading;  // the thread reading it, waited for when the view goes
    bool m_large_instructions_asked = false;
    bool m_proportional = true;
    bool m_stretch = true;
    bool m_prefetch_enabled = true;
    std::vector<std::string> m_prefetch_paths;
    sigc::connection m_orders_due;  // the reader is told what is wanted when the main loop is idle
    sigc::signal<void> m_painted;
    PictureReader m_reader;  // last: its workers stop before what they report to goes away
};

}  // namespace ui
