// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resources.h"

#include <giomm/resource.h>

#include <algorithm>
#include <iterator>

#include "picture/BuiltIn.h"

namespace ui {

Glib::RefPtr<Gdk::Pixbuf> load_resource_pixbuf(const std::string& name, int width, int height) {
    // Throws a Glib::Error when the program has no such resource, before any decoding starts.
    auto stream = Gio::Resource::open_stream_global(picture::built_in_path(name));
    // gdk-pixbuf scales while decoding; -1 on one side lets the other side alone decide the scale.
    if (width > 0 || height > 0) return Gdk::Pixbuf::create_from_stream_at_scale(stream, width, height, true);
    // Reached when neither side is positive, so 0 × 0 also gives the picture's own size.
    return Gdk::Pixbuf::create_from_stream(stream);
}

Glib::RefPtr<const Glib::Bytes> resource_bytes(const std::string& name) {
    // No copy is made only for a resource stored uncompressed; GIO unpacks a compressed one into
    // new memory.
    return Gio::Resource::lookup_data_global(picture::built_in_path(name));
}

std::vector<Glib::RefPtr<Gdk::Pixbuf>> program_icons() {
    // Each size needs its own built-in file, 16 giving icon-16.png; if one is missing, the whole
    // call throws.
    const int sizes[] = {16, 32, 48, 128};
    std::vector<Glib::RefPtr<Gdk::Pixbuf>> icons;
    std::transform(std::begin(sizes), std::end(sizes), std::back_inserter(icons),
                   [](int size) { return load_resource_pixbuf("icon-" + std::to_string(size) + ".png"); });
    return icons;
}

}  // namespace ui
