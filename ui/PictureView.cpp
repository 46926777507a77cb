#include "PictureView.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <future>
#include <optional>
#include <stdexcept>

#include "DisplayText.h"
#include "Resources.h"
#include "core/Translate.h"

namespace ui {

namespace {

// The instruction picture, and a copy of it drawn at the view's size when the window opens.
const char* const kInstructions = "instructions.png";
const char* const kInstructionsAtViewSize = "instructions-649.png";
constexpr Size kInstructionsSize{1680, 1260};
// What a screen reader says of the instruction picture: what the picture shows.
const char* const kInstructionsDescription = core::tr_mark(
    "How to use: 1. Add images from the List menu. 2. Select the first image, type the new name and press "
    "Enter. 3. The next image comes up: type its name and press Enter again. 4. Repeat until all images are "
    "done. The same name can be typed for as many images as you want: numbers are added to the end of the "
    "name. Set a prefix and a suffix so that you need not type them every time.");

}  // namespace

PictureView::PictureView() {
    get_accessible()->set_name(core::tr("Photo"));
    show_instructions();
}

Fit PictureView::current_fit() const {
    const Gtk::Allocation area = get_allocation();
    return {{area.get_width(), area.get_height()}, m_proportional, m_stretch};
}

void PictureView::load(const std::string& path) {
    const std::string reader = reader_for(path);
    const Fit fit = current_fit();
    std::optional<DecodedPicture> ready;
    if (m_prefetch_enabled) ready = m_prefetcher.take(path, fit);
    show_picture(ready ? std::move(*ready) : decode_picture(path, reader, fit), path, reader);
}

void PictureView::prefetch(const std::vector<std::string>& paths) {
    m_prefetch_paths = paths;
    ask_prefetcher();
}

void PictureView::set_prefetch_enabled(bool on) {
    m_prefetch_enabled = on;
    ask_prefetcher();
}

void PictureView::ask_prefetcher() {
    std::vector<Prefetcher::Job> jobs;
    if (m_prefetch_enabled) {
        for (const std::string& path : m_prefetch_paths) {
            try {
                jobs.push_back({path, reader_for(path)});
            } catch (const std::runtime_error&) {
                // No reader for it: showing it will say so.
            }
        }
    }
    m_prefetcher.want(std::move(jobs), current_fit());
}

void PictureView::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::DrawingArea::on_size_allocate(allocation);
    // Photos read ahead for the old size may be too small for the new one.
    if (!m_prefetch_paths.empty()) ask_prefetcher();
}

void PictureView::clear() { show_picture({}, "", ""); }

void PictureView::show_instructions() {
    show_picture({}, "", "");
    get_accessible()->set_description(core::tr(kInstructionsDescription));
    // The window opens with the copy drawn at the view's size: reading the large picture would take
    // about as long as building the rest of the main window. That copy is read beside the window, in
    // a thread of its own, and the first paint picks it up; the large one is read only when the view
    // grows past it. The gtkmm wrapper made there is handed over whole, never used by two threads at once.
    m_instructions = std::async(std::launch::async, []() -> PixbufPtr {
        try {
            const Glib::RefPtr<Gdk::Pixbuf> picture = load_resource_pixbuf(kInstructionsAtViewSize);
            return adopt_pixbuf(static_cast<GdkPixbuf*>(g_object_ref(picture->gobj())));
        } catch (const Glib::Error&) {
            // Built into the program, it cannot be missing; a view left blank is the worst case.
        } catch (const std::exception&) {
        }
        return {};
    });
}

void PictureView::settle_instructions() {
    if (!m_instructions.valid()) return;
    PixbufPtr pixels = m_instructions.get();
    show_picture({std::move(pixels), kInstructionsSize}, "", "");
    m_showing_instructions = true;
    get_accessible()->set_description(core::tr(kInstructionsDescription));
}

Size PictureView::picture_size() {
    settle_instructions();
    return m_natural;
}

Size PictureView::decoded_size() {
    settle_instructions();
    return size_of(m_decoded);
}

Size PictureView::placed_size() {
    settle_instructions();
    return current_fit().placed(m_natural);
}

void PictureView::show_picture(DecodedPicture picture, const std::string& path, const std::string& reader) {
    // Whatever comes now replaces the instruction picture, even one still being read.
    if (m_instructions.valid()) m_instructions.wait();
    m_instructions = {};
    m_showing_instructions = false;
    m_decoded = std::move(picture.pixels);
    m_natural = m_decoded ? picture.natural : Size{};
    m_scaled.reset();
    m_shown_path = path;
    m_reader = reader;
    get_accessible()->set_description(path.empty() ? std::string() : valid_utf8(Glib::path_get_basename(path)));
    queue_draw();
}

void PictureView::set_proportional(bool on) {
    m_proportional = on;
    queue_draw();
    if (!m_prefetch_paths.empty()) ask_prefetcher();
}

void PictureView::set_stretch(bool on) {
    m_stretch = on;
    queue_draw();
    if (!m_prefetch_paths.empty()) ask_prefetcher();
}

void PictureView::decode_again_if_too_small(Size placed) {
    if (decoded_covers(size_of(m_decoded), m_natural, placed)) return;
    if (m_showing_instructions) {
        if (auto large = load_resource_pixbuf(kInstructions)) {
            m_decoded = adopt_pixbuf(static_cast<GdkPixbuf*>(g_object_ref(large->gobj())));
            m_scaled.reset();
        }
        return;
    }
    if (m_shown_path.empty()) return;
    // The view grew past what was read, or a mode now draws at natural size. If the file has become
    // unreadable since it was shown, the view keeps drawing the pixels it has; the failure belongs
    // to the next load, not to a paint.
    try {
        DecodedPicture again = decode_picture(m_shown_path, m_reader, current_fit());
        if (again.pixels && again.natural == m_natural) {
            m_decoded = std::move(again.pixels);
            m_scaled.reset();
        }
    } catch (const Glib::Error&) {
    }
}

PixbufPtr PictureView::pixels_at(Size placed) {
    if (size_of(m_decoded) == placed) {
        m_scaled.reset();
        return m_decoded;
    }
    if (size_of(m_scaled) != placed) {
        m_scaled =
            adopt_pixbuf(gdk_pixbuf_scale_simple(m_decoded.get(), placed.width, placed.height, GDK_INTERP_BILINEAR));
    }
    return m_scaled;
}

bool PictureView::on_expose_event(GdkEventExpose* event) {
    settle_instructions();
    draw(event->area);
    m_painted.emit();
    return true;
}

void PictureView::draw(const GdkRectangle& area) {
    if (!m_decoded) return;
    const Fit fit = current_fit();
    const Size placed = fit.placed(m_natural);
    if (placed.width <= 0 || placed.height <= 0) return;
    decode_again_if_too_small(placed);
    const PixbufPtr pixels = pixels_at(placed);
    if (!pixels) return;

    // Only the part of the picture that is both inside the view and asked for is converted for
    // drawing: at natural size a photo can be many times larger than the screen. The rest of the
    // view keeps the window background, painted by the double-buffered expose.
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min({area.x + area.width, placed.width, fit.view.width});
    const int bottom = std::min({area.y + area.height, placed.height, fit.view.height});
    if (right <= left || bottom <= top) return;

    const PixbufPtr part = adopt_pixbuf(gdk_pixbuf_new_subpixbuf(pixels.get(), left, top, right - left, bottom - top));
    cairo_t* cr = gdk_cairo_create(get_window()->gobj());
    gdk_cairo_set_source_pixbuf(cr, part.get(), left, top);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
    cairo_destroy(cr);
}

}  // namespace ui
