// The picture view `img`: shows the instruction picture, then the selected photo fitted to the view.
#pragma once

#include <gtkmm.h>

#include <future>
#include <string>
#include <vector>

#include "PhotoDecoder.h"
#include "Placement.h"
#include "Prefetcher.h"

namespace ui {

class PictureView : public Gtk::DrawingArea {
public:
    PictureView();

    // Reads the file, with the reader its extension names, and shows it. Throws with a message a
    // person understands ("Unknown picture extension", or the toolkit's own) and keeps the old picture.
    // A photo read ahead by prefetch() is taken as it is when the file has not changed since.
    void load(const std::string& path);
    // Starts reading these photos in the background, most likely next first, at the size the view
    // draws them; work for photos no longer named is dropped. Call it after each load with the
    // entries before and after the one shown. Paths no reader handles are left out.
    void prefetch(const std::vector<std::string>& paths);
    // Off: every load reads its file on the spot (for benchmarks that measure the difference).
    void set_prefetch_enabled(bool on);
    // Returns once the photos asked for have been read ahead (for tests and benchmarks).
    void wait_until_prefetched() { m_prefetcher.wait_until_idle(); }
    // Blank view.
    void clear();
    // The built-in instruction picture.
    void show_instructions();

    void set_proportional(bool on);
    void set_stretch(bool on);
    bool proportional() const { return m_proportional; }
    bool stretch() const { return m_stretch; }

    // The path of the photo on screen; empty for the instruction picture or a blank view.
    const std::string& shown_path() const { return m_shown_path; }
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
    bool on_expose_event(GdkEventExpose* event) override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    void draw(const GdkRectangle& area);

    Fit current_fit() const;
    void show_picture(DecodedPicture picture, const std::string& path, const std::string& reader);
    void decode_again_if_too_small(Size placed);
    PixbufPtr pixels_at(Size placed);
    void ask_prefetcher();
    void settle_instructions();

    PixbufPtr m_decoded;  // the picture at the size it was read, upright
    Size m_natural;       // the upright size of the whole picture
    PixbufPtr m_scaled;   // m_decoded brought to the size it was last drawn at, kept for the next paint
    std::string m_shown_path;
    std::string m_reader;                   // the reader of the shown photo, to read it again when the view grows
    std::future<PixbufPtr> m_instructions;  // the instruction picture while it is being read
    bool m_showing_instructions = false;
    bool m_proportional = true;
    bool m_stretch = true;
    bool m_prefetch_enabled = true;
    std::vector<std::string> m_prefetch_paths;
    sigc::signal<void> m_painted;
    Prefetcher m_prefetcher;
};

}  // namespace ui
