// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resources.h"

#include <giomm/resource.h>
#include <libintl.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/Translate.h"

namespace ui {

namespace {

// Where the manifest in resources/ puts every picture.
const std::string resource_folder = "/dax-photo-zazoruv/";

// The language the program's texts are shown in: the one of the catalogue gettext took for the
// user's locale, as its header says ("Language: pt_BR"); empty for the English texts.
std::string texts_language() {
    // The catalogue's header is the translation of the empty text.
    constexpr const char* kHeader = "";
    const std::string header = dgettext(core::kTextDomain, kHeader);
    const char* const field = "Language: ";
    std::size_t at = header.starts_with(field) ? 0 : header.find(std::string("\n") + field);
    if (at == std::string::npos) return {};
    at = header.find(field, at) + std::strlen(field);
    return header.substr(at, header.find('\n', at) - at);
}

// The built-in file's path: its copy for the language of the texts where the build made one (the
// instruction picture), otherwise the file itself.
std::string resource_path(const std::string& name) {
    const std::string language = texts_language();
    if (!language.empty()) {
        std::string translated = resource_folder + language + "/" + name;
        if (g_resources_get_info(translated.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr))
            return translated;
    }
    return resource_folder + name;
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> load_resource_pixbuf(const std::string& name, int width, int height) {
    auto stream = Gio::Resource::open_stream_global(resource_path(name));
    // gdk-pixbuf scales while decoding; -1 on one side lets the other side alone decide the scale.
    if (width > 0 || height > 0) return Gdk::Pixbuf::create_from_stream_at_scale(stream, width, height, true);
    return Gdk::Pixbuf::create_from_stream(stream);
}

Glib::RefPtr<const Glib::Bytes> resource_bytes(const std::string& name) {
    return Gio::Resource::lookup_data_global(resource_path(name));
}

std::vector<Glib::RefPtr<Gdk::Pixbuf>> program_icons() {
    const int sizes[] = {16, 32, 48, 128};
    std::vector<Glib::RefPtr<Gdk::Pixbuf>> icons;
    std::transform(std::begin(sizes), std::end(sizes), std::back_inserter(icons),
                   [](int size) { return load_resource_pixbuf("icon-" + std::to_string(size) + ".png"); });
    return icons;
}

}  // namespace ui
