#include "PictureView.h"

#include "Resources.h"

namespace ui {

PictureView::PictureView() { show_instructions(); }

void PictureView::load(const std::string& path) {
    m_picture = Gdk::Pixbuf::create_from_file(path);
    m_shown_path = path;
    queue_draw();
}

void PictureView::clear() {
    m_picture.reset();
    m_shown_path.clear();
    queue_draw();
}

void PictureView::show_instructions() {
    m_picture = load_resource_pixbuf("instructions.png");
    m_shown_path.clear();
    queue_draw();
}

void PictureView::set_proportional(bool on) {
    m_proportional = on;
    queue_draw();
}

void PictureView::set_stretch(bool on) {
    m_stretch = on;
    queue_draw();
}

bool PictureView::on_expose_event(GdkEventExpose*) { return true; }

}  // namespace ui
