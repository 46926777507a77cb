// SPDX-License-Identifier: GPL-3.0-or-later
// The picture view `img`: shows the instruction picture, then the selected photo fitted to the view.
//
// Every picture, the whole instruction picture included, is read by the worker threads of a
// PictureReader; the main loop only draws what it has. While the picture of the photo asked for is
// being read, the view shows the best it has for that photo: the preview the file carries, else, when
// only the view's size changed, the old pixels scaled, else the background.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/InstructionPicture.h"
#include "picture/PhotoDecoder.h"
#include "picture/PictureReader.h"
#include "picture/Placement.h"

namespace kit {
class PictureViewProbe;
}

namespace ui {

class PictureView : public Gtk::DrawingArea {
public:
    // A reader already at work on the photo the view is to show first, started before the toolkit.
    struct HeadStart {
        std::unique_ptr<picture::PictureReader> reader;
        std::string path;
    };
    // Starts reading the photo at path, as read ahead, for a view of that size with the picture options
    // as a window opens with them. Needs no toolkit, only the picture library.
    static HeadStart start_reading(const std::string& path, picture::Size view);

    // A view whose reader is the head start's, which keeps reading its photo, when there is one.
    explicit PictureView(HeadStart head_start = {});

    // Shows the file's picture, read with the reader its extension names. A picture read ahead from
    // the file as it is now is shown at once; otherwise the view shows its placeholder and the picture
    // comes when a worker has read it. Throws at once when no reader handles the file ("Unknown
    // picture extension") or the file as it is now already failed to read. A failure found later is
    // thrown from the main loop, where the application's failure report shows it. Either way the view
    // then shows no picture, only a line saying that this photo cannot be shown and why: never the
    // picture of another photo beside the name of this one.
    void load(const std::string& path);
    // Starts reading these photos in the background, most likely next first, at the size the view
    // draws them; work for photos no longer named is dropped. Call it after each load with the
    // entries before and after the one shown. Paths no reader handles are left out.
    void prefetch(const std::vector<std::string>& paths);
    // Blank view.
    void clear();
    // When and with what the photo was taken, once it has been read with the photo, shown or read
    // ahead; nothing before that. Never waits for a reading.
    std::optional<core::PhotoDetails> details_of(const std::string& path);

    void set_proportional(bool on);
    void set_stretch(bool on);

    // True while the photo asked for shows nothing of itself, only the background.
    bool showing_nothing_of_waited_photo() const { return !m_waiting.path.empty() && !m_showing_preview; }
    // Each paint of the view, once drawn.
    sigc::signal<void>& signal_painted() { return m_painted; }

private:
    // What only tests and benchmarks ask of the view (tests/kit/PictureViewProbe.h).
    friend class kit::PictureViewProbe;

    // A picture the view can draw, and what it is of.
    struct Picture {
        picture::PixbufPtr pixels;  // upright, at the size it was read; null: the background
        picture::Size natural;      // the upright size of the whole picture
        std::string path;           // as the picture reader knows it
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
    void draw_cannot_show();

    picture::Fit current_fit() const;
    void show_instructions();
    void show(Picture picture, bool preview = false);
    // The view for a photo that cannot be shown; called while its failure is being handled.
    void show_failure();
    void paint_now();
    void take_what_arrived();
    bool take_larger();
    void ask_reader();
    bool send_orders();
    void wait_until_read();
    bool too_small(const Picture& picture) const;
    cairo_surface_t* drawn_for(cairo_surface_t* target, picture::Size placed, picture::Size visible);
    Glib::RefPtr<Gdk::Pixmap> pixmap_sent_by_gdk(GdkPixbuf* source, GdkPixbuf* part, picture::Size visible);

    picture::InstructionPicture m_instructions;
    Glib::Dispatcher m_arrived;  // workers tell the main loop that something was read
    Picture m_shown;
    // m_shown's pixels as the view last drew them, kept by the display server for the next paint:
    // drawn from, at that placement, that much of it visible.
    Glib::RefPtr<Gdk::Pixmap> m_drawn_pixmap;  // where m_drawn draws when GDK sent the pixels
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> m_drawn{nullptr, &cairo_surface_destroy};
    picture::PixbufPtr m_drawn_from;
    picture::Size m_drawn_placed;
    picture::Size m_drawn_visible;
    bool m_cairo_used = false;  // cairo has converted pixels for the view: its memory is no longer fresh
    std::string m_cannot_show;  // why the photo asked for cannot be shown, said in the view instead
    Waiting m_waiting;  // the photo asked for whose picture has not come yet
    bool m_showing_preview = false;
    bool m_proportional = true;
    bool m_stretch = true;
    bool m_prefetch_enabled = true;  // off only in benchmarks that measure the difference
    std::vector<std::string> m_prefetch_paths;
    sigc::connection m_orders_due;    // the reader is told what is wanted when the main loop is idle
    sigc::signal<void> m_painted;     // a paint of the view has been drawn
    // Last: its workers stop telling before what they report to goes away.
    std::unique_ptr<picture::PictureReader> m_reader;
};

}  // namespace ui
