// SPDX-License-Identifier: GPL-3.0-or-later
// What tests and benchmarks ask of the picture view and nothing else does: what is on screen, what
// the view waits for, the sizes it works with, when it painted, and stand-ins for its decoders.
#pragma once

#include <string>
#include <utility>

#include "ui/PictureView.h"

namespace kit {

class PictureViewProbe {
public:
    explicit PictureViewProbe(ui::PictureView& view) : m_view(view) {}

    // Stand-ins for the file decoders; only before the first load.
    void use_decoders(picture::Decoders decoders) { m_view.m_reader->use_decoders(std::move(decoders)); }
    // Off: nothing is read ahead (for benchmarks that measure the difference).
    void set_prefetch_enabled(bool on) {
        m_view.m_prefetch_enabled = on;
        m_view.ask_reader();
    }
    // Waits until every reading asked for has ended and takes what came, as the main loop would; a
    // failure of the photo waited for is thrown from here.
    void wait_until_read() { m_view.wait_until_read(); }

    bool proportional() const { return m_view.m_proportional; }
    bool stretch() const { return m_view.m_stretch; }
    // The photo whose picture, or preview, is on screen; empty for the instruction picture, a blank
    // view, and while the photo asked for shows only the background.
    std::string shown_path() const { return m_view.m_shown.instructions ? std::string() : m_view.m_shown.path; }
    // Whether what is on screen is the file's preview, standing in until its picture is read.
    bool showing_preview() const { return m_view.m_showing_preview; }
    // Whether there are pixels to draw, the instruction picture's included, not only the background.
    bool has_picture() const { return static_cast<bool>(m_view.m_shown.pixels); }
    // The photo asked for whose picture is still being read; empty when none.
    const std::string& waiting_path() const { return m_view.m_waiting.path; }
    // The upright size of the whole picture on screen; 0 × 0 when blank.
    picture::Size picture_size() const { return m_view.m_shown.natural; }
    // How many pixels of it are kept in memory, which is less than the whole when the view is smaller.
    picture::Size decoded_size() const { return picture::size_of(m_view.m_shown.pixels); }
    // The rectangle, from the top-left corner, that the picture takes in the view as it is now.
    picture::Size placed_size() const { return m_view.current_fit().placed(m_view.m_shown.natural); }
    // What the view says in place of a photo that cannot be shown; empty otherwise.
    const std::string& cannot_show() const { return m_view.m_cannot_show; }
    // Emitted when a paint of the view has been drawn.
    sigc::signal<void>& signal_painted() { return m_view.m_painted; }

private:
    ui::PictureView& m_view;
};

}  // namespace kit
