#include "Resources.h"

namespace ui {

Glib::RefPtr<Gdk::Pixbuf> load_resource_pixbuf(const std::string&, int width, int height) {
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, width > 0 ? width : 16, height > 0 ? height : 16);
    pixbuf->fill(0x000000ff);
    return pixbuf;
}

std::vector<Glib::RefPtr<Gdk::Pixbuf>> program_icons() { return {load_resource_pixbuf("icon-16.png")}; }

}  // namespace ui
