// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureView.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <stdexcept>

#include "DisplayText.h"
#include "FailureReport.h"
#include "XrgbPixmap.h"
#include "core/Translate.h"

namespace ui {

using picture::DecodedPicture;
using picture::Fit;
using picture::PixbufPtr;
using picture::Size;

namespace {

// What a screen reader says of the instruction picture: what the picture shows.
const char* const kInstructionsDescription = core::tr_mark(
    "How to use: 1. Add images from the List menu. 2. Select the first image, type the new name and press "
    "Enter. 3. The next image comes up: type its name and press Enter again. 4. Repeat until all images are "
    "done. The same name can be typed for as many images as you want: numbers are added to the end of the "
    "name. Set a prefix and a suffix so that you need not type them every time.");

}  // namespace

PictureView::HeadStart PictureView::start_reading(const std::string& path, Size view) {
    auto reader = std::make_unique<picture::PictureReader>(nullptr);
    reader->want({{path, picture::reader_for(path), false}}, {view, true, true});
    return {std::move(reader), path};
}

PictureView::PictureView(HeadStart head_start)
    : m_reader(head_start.reader ? std::move(head_start.reader) : std::make_unique<picture::PictureReader>(nullptr)) {
    m_reader->set_notify([this] { m_arrived.emit(); });
    m_arrived.connect(sigc::mem_fun(*this, &PictureView::take_what_arrived));
    get_accessible()->set_name(core::tr("Photo"));
    show_instructions();
    // Wanted on, so that the first orders do not cancel the reading.
    if (!head_start.path.empty()) m_prefetch_paths = {head_start.path};
}

Fit PictureView::current_fit() const {
    const Gtk::Allocation area = get_allocation();
    return {{area.get_width(), area.get_height()}, m_proportional, m_stretch};
}

bool PictureView::too_small(const Picture& picture) const {
    if (!picture.pixels) return false;
    return !covers({picture.pixels, picture.natural, picture.top_left_only}, current_fit());
}

void PictureView::load(const std::string& path) {
    std::string reader;
    try {
        reader = picture::reader_for(path);
        if (std::exception_ptr failure = m_reader->failure(path, reader)) std::rethrow_exception(failure);
    } catch (...) {
        // The picture waited for until now is no longer wanted, and this one cannot come.
        show_failure();
        throw;
    }
    std::optional<DecodedPicture> ready = m_reader->take(path, reader, current_fit());
    if (ready) {
        m_waiting = {};
        show({std::move(ready->pixels), ready->natural, path, reader, false, ready->top_left_only});
    } else {
        m_waiting = {path, reader};
        const std::optional<DecodedPicture> preview = m_reader->preview(path, reader);
        show(preview ? Picture{preview->pixels, preview->natural, path, reader} : Picture{}, preview.has_value());
    }
    ask_reader();
}

std::optional<core::PhotoDetails> PictureView::details_of(const std::string& path) {
    try {
        return m_reader->details(path, picture::reader_for(path));
    } catch (const std::runtime_error&) {
        return std::nullopt;  // no reader reads it, so nothing of it is known
    }
}

void PictureView::show_failure() {
    // Called while the failure is being handled.
    std::string why = core::fill(core::tr("This photo cannot be shown: %1"), {current_failure_message()});
    m_waiting = {};
    show({});
    m_cannot_show = std::move(why);
    get_accessible()->set_description(m_cannot_show);
    ask_reader();
    paint_now();
}

void PictureView::prefetch(const std::vector<std::string>& paths) {
    m_prefetch_paths = paths;
    ask_reader();
}

void PictureView::ask_reader() {
    // The orders go out once the main loop has painted what it has: a worker woken at once would take
    // the core the paint is waiting for. Steps in quick succession then send one order, the last.
    if (!m_orders_due.connected())
        m_orders_due = Glib::signal_idle().connect(sigc::mem_fun(*this, &PictureView::send_orders));
}

bool PictureView::send_orders() {
    m_orders_due.disconnect();
    std::vector<picture::PictureReader::Job> jobs;
    if (!m_waiting.path.empty()) {
        jobs.push_back({m_waiting.path, m_waiting.reader, true});
    } else if (!m_shown.path.empty() && too_small(m_shown) && !take_larger()) {
        // The view grew past what was read: read it again, and meanwhile scale up what there is. The
        // instruction picture is read whole the first time the view grows past its copy.
        jobs.push_back({m_shown.path, m_shown.reader, true});
    }
    if (m_prefetch_enabled) {
        for (const std::string& path : m_prefetch_paths) {
            if (!jobs.empty() && jobs.front().path == path) continue;
            try {
                jobs.push_back({path, picture::reader_for(path), false});
            } catch (const std::runtime_error&) {
                // No reader for it: showing it will say so.
            }
        }
    }
    m_reader->want(std::move(jobs), current_fit());
    return false;
}

void PictureView::take_what_arrived() {
    const Fit fit = current_fit();
    if (!m_waiting.path.empty()) {
        const Waiting waiting = m_waiting;
        if (std::optional<DecodedPicture> ready = m_reader->take(waiting.path, waiting.reader, fit)) {
            m_waiting = {};
            show({std::move(ready->pixels), ready->natural, waiting.path, waiting.reader, false, ready->top_left_only});
            ask_reader();
            paint_now();
        } else if (std::exception_ptr failure = m_reader->failure(waiting.path, waiting.reader)) {
            try {
                std::rethrow_exception(failure);
            } catch (...) {
                show_failure();
                throw;
            }
        } else if (!m_showing_preview) {
            if (std::optional<DecodedPicture> preview = m_reader->preview(waiting.path, waiting.reader)) {
                show({std::move(preview->pixels), preview->natural, waiting.path, waiting.reader}, true);
                paint_now();
            }
        }
    } else if (!m_shown.path.empty() && too_small(m_shown) && take_larger()) {
        ask_reader();
    }
}

bool PictureView::take_larger() {
    // A file that changed meanwhile holds another picture; the view keeps drawing the one it has, and
    // the change belongs to the next load, not to a resize.
    const std::optional<DecodedPicture> larger = m_reader->take(m_shown.path, m_shown.reader, current_fit());
    if (!larger || larger->natural != m_shown.natural) return false;
    m_shown.pixels = larger->pixels;
    m_shown.top_left_only = larger->top_left_only;
    queue_draw();
    return true;
}

void PictureView::wait_until_read() {
    if (m_orders_due.connected()) send_orders();
    m_reader->wait_until_idle();
    take_what_arrived();
}

void PictureView::on_size_allocate(Gtk::Allocation& allocation) {
    Gtk::DrawingArea::on_size_allocate(allocation);
    // Pictures read for the old size may be too small for the new one.
    ask_reader();
}

void PictureView::clear() {
    m_waiting = {};
    show({});
    ask_reader();
}

void PictureView::show_instructions() {
    m_waiting = {};
    // The window opens with the copy at the view's size: reading the whole picture would take about
    // as long as building the rest of the main window. The whole one is read only when the view
    // grows past the copy.
    const picture::PictureReader::Job whole = picture::InstructionPicture::whole_picture_job();
    show({m_instructions.copy(), picture::InstructionPicture::kNatural, whole.path, whole.reader, true});
    ask_reader();
}

void PictureView::show(Picture picture, bool preview) {
    // What cannot be shown is said until something else is shown, or the view is cleared.
    m_cannot_show.clear();
    m_shown = std::move(picture);
    m_showing_preview = preview;
    get_accessible()->set_description(m_shown.instructions   ? core::tr(kInstructionsDescription)
                                      : m_shown.path.empty() ? m_cannot_show
                                                             : valid_utf8(Glib::path_get_basename(m_shown.path)));
    queue_draw();
}

void PictureView::paint_now() {
    // Painted before the next key is handled: what the user sees is what the keys act on.
    queue_draw();
    if (get_window()) get_window()->process_updates(false);
}

void PictureView::set_proportional(bool on) {
    m_proportional = on;
    queue_draw();
    ask_reader();
}

void PictureView::set_stretch(bool on) {
    m_stretch = on;
    queue_draw();
    ask_reader();
}

cairo_surface_t* PictureView::drawn_for(cairo_surface_t* target, Size placed, Size visible) {
    if (m_drawn && m_drawn_from == m_shown.pixels && m_drawn_placed == placed && m_drawn_visible == visible)
        return m_drawn.get();
    m_drawn.reset();
    m_drawn_pixmap.reset();
    m_drawn_from = m_shown.pixels;
    m_drawn_placed = placed;
    m_drawn_visible = visible;
    GdkPixbuf* const pixels = m_shown.pixels.get();
    Size have = picture::size_of(m_shown.pixels);
    if (m_shown.top_left_only) {
        // A part is drawn only as it is, unscaled; placed otherwise, the view waits for the whole.
        if (placed != m_shown.natural) return nullptr;
        visible = {std::min(visible.width, have.width), std::min(visible.height, have.height)};
        have = placed;
    }
    // Reduced here with gdk-pixbuf, which averages every pixel: the display server's filters only
    // sample, and a reduced photo would shimmer. This costs as much as the pixels there are, at most
    // what the view drew before.
    PixbufPtr reduced;
    if (have != placed && (have.width > placed.width || have.height > placed.height)) {
        reduced =
            picture::adopt_pixbuf(gdk_pixbuf_scale_simple(pixels, placed.width, placed.height, GDK_INTERP_BILINEAR));
        if (!reduced) return nullptr;
    }
    GdkPixbuf* const source = reduced ? reduced.get() : pixels;
    // The pixels go to the display server once and only as much of them as the view shows: at natural
    // size a photo can be many times larger than the screen.
    const Size source_size = reduced ? placed : have;
    const bool enlarged = source_size != placed;
    const PixbufPtr part =
        enlarged ? nullptr
                 : picture::adopt_pixbuf(gdk_pixbuf_new_subpixbuf(source, 0, 0, visible.width, visible.height));
    // The first photo painted goes through GDK too: cairo's converted copy would be all fresh memory.
    if (part && (m_shown.instructions || !m_cairo_used))
        m_drawn_pixmap = pixmap_sent_by_gdk(source, part.get(), visible);
    if (m_drawn_pixmap) {
        cairo_t* cr = gdk_cairo_create(m_drawn_pixmap->gobj());
        m_drawn.reset(cairo_surface_reference(cairo_get_target(cr)));
        cairo_destroy(cr);
        return m_drawn.get();
    }
    m_drawn.reset(cairo_surface_create_similar(
        target, gdk_pixbuf_get_has_alpha(pixels) ? CAIRO_CONTENT_COLOR_ALPHA : CAIRO_CONTENT_COLOR, visible.width,
        visible.height));
    cairo_t* cr = cairo_create(m_drawn.get());
    m_cairo_used = true;
    if (enlarged) {
        // Enlarged by the display server, as it copies: smaller pixels stand in until the picture is read
        // at the view's size, and a window that grows is repainted without the main loop scaling
        // anything. What only stands in is enlarged the quick way, a small picture smoothly.
        const bool standing_in = have != m_shown.natural;
        cairo_scale(cr, double(placed.width) / source_size.width, double(placed.height) / source_size.height);
        gdk_cairo_set_source_pixbuf(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), standing_in ? CAIRO_FILTER_FAST : CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    } else {
        gdk_cairo_set_source_pixbuf(cr, part.get(), 0, 0);
    }
    cairo_paint(cr);
    cairo_destroy(cr);
    return m_drawn.get();
}

Glib::RefPtr<Gdk::Pixmap> PictureView::pixmap_sent_by_gdk(GdkPixbuf* source, GdkPixbuf* part, Size visible) {
    // The instruction picture comes up with the window. The copy it opens with goes to the display
    // server as it is built in, already in the server's format: nothing is converted or copied.
    if (source == m_instructions.copy().get() && m_instructions.copy_xrgb()) {
        if (auto pixmap = pixmap_from_xrgb(get_window(), m_instructions.copy_xrgb(),
                                           picture::InstructionPicture::kCopyXrgbStride, visible))
            return pixmap;
    }
    // Otherwise GDK converts the pixels as it sends them, through small pieces of shared memory made
    // when it starts: far quicker than cairo on a first paint, when cairo's converted copy is all
    // fresh memory, but a little slower than cairo once that memory is reused, photo after photo.
    if (gdk_pixbuf_get_has_alpha(part)) return {};
    auto pixmap = Gdk::Pixmap::create(get_window(), visible.width, visible.height);
    gdk_draw_pixbuf(pixmap->gobj(), nullptr, part, 0, 0, 0, 0, visible.width, visible.height, GDK_RGB_DITHER_NONE, 0,
                    0);
    return pixmap;
}

bool PictureView::on_expose_event(GdkEventExpose* event) {
    draw(event->area);
    m_painted.emit();
    return true;
}

void PictureView::draw_cannot_show() {
    // One line in the middle of the view, wrapped where the view is too narrow for it.
    Glib::RefPtr<Pango::Layout> line = create_pango_layout(m_cannot_show);
    const int margin = 24;
    const Gtk::Allocation area = get_allocation();
    line->set_width(std::max(area.get_width() - 2 * margin, 1) * Pango::SCALE);
    line->set_wrap(Pango::WRAP_WORD_CHAR);
    line->set_alignment(Pango::ALIGN_CENTER);
    int width = 0, height = 0;
    line->get_pixel_size(width, height);
    get_window()->draw_layout(get_style()->get_text_gc(Gtk::STATE_INSENSITIVE), margin,
                              std::max((area.get_height() - height) / 2, 0), line);
}

void PictureView::draw(const GdkRectangle& area) {
    if (!m_shown.pixels) {
        if (!m_cannot_show.empty()) draw_cannot_show();
        return;
    }
    const Fit fit = current_fit();
    const Size placed = fit.placed(m_shown.natural);
    if (placed.width <= 0 || placed.height <= 0) return;
    // The rest of the view keeps the window background, painted by the double-buffered expose.
    const Size visible{std::min(placed.width, fit.view.width), std::min(placed.height, fit.view.height)};
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, visible.width);
    const int bottom = std::min(area.y + area.height, visible.height);
    if (right <= left || bottom <= top) return;

    cairo_t* cr = gdk_cairo_create(get_window()->gobj());
    if (cairo_surface_t* drawn = drawn_for(cairo_get_target(cr), placed, visible)) {
        cairo_set_source_surface(cr, drawn, 0, 0);
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
}

}  // namespace ui
