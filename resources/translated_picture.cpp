// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: draws an SVG picture with its texts in another language, for a picture per language.
//
//   translated_picture SVG CATALOGUE WIDTH HEIGHT PNG_OUT
//
// The content of each <text> element, its white space collapsed as xgettext collapses it when it
// gathers the texts (po/update.sh), is looked up in CATALOGUE, the gettext catalogue (.mo) made
// from the language's .po, and replaced by its translation; a text without one stays as it is, as
// in the program. The files the picture draws in (<image xlink:href="logo.svg">) are put inside it,
// so that gdk-pixbuf's SVG reader, which is given the picture without its folder, draws them too.
// The picture is drawn at WIDTH × HEIGHT and written as a PNG without alpha, on black, as
// raw_pixels takes it.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace {

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The translations of a GNU .mo catalogue by their English text. Empty when the file is not one.
std::map<std::string, std::string> read_catalogue(const std::string& bytes) {
    std::map<std::string, std::string> translations;
    auto word = [&bytes](std::size_t at, bool swapped) -> std::optional<std::uint32_t> {
        if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return swapped ? GUINT32_SWAP_LE_BE(value) : value;
    };
    const auto magic = word(0, false);
    if (!magic || (*magic != 0x950412de && *magic != 0xde120495)) return translations;
    const bool swapped = *magic == 0xde120495;
    const auto count = word(8, swapped);
    const auto originals = word(12, swapped);
    const auto translated = word(16, swapped);
    if (!count || !originals || !translated) return translations;
    auto string_at = [&](std::uint32_t table, std::uint32_t index) -> std::optional<std::string> {
        const auto length = word(std::size_t(table) + std::size_t(index) * 8, swapped);
        const auto offset = word(std::size_t(table) + std::size_t(index) * 8 + 4, swapped);
        if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset < *length) return std::nullopt;
        return bytes.substr(*offset, *length);
    };
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto english = string_at(*originals, i);
        const auto text = string_at(*translated, i);
        if (!english || !text) return {};
        if (!english->empty() && !text->empty()) translations[*english] = *text;
    }
    return translations;
}

// The text as xgettext gathers it: every run of white space one space, none at either end.
std::string collapsed(const std::string& text) {
    std::string result;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !result.empty();
            continue;
        }
        if (space) result += ' ';
        space = false;
        result += c;
    }
    return result;
}

// Every <text> element's content replaced by its translation, where the catalogue has one.
std::string translated_texts(const std::string& svg, const std::map<std::string, std::string>& translations) {
    std::string result;
    std::size_t at = 0;
    for (;;) {
        std::size_t start = svg.find("<text", at);
        while (start != std::string::npos && svg[start + 5] != ' ' && svg[start + 5] != '>' && svg[start + 5] != '\n')
            start = svg.find("<text", start + 5);
        const std::size_t content = start == std::string::npos ? start : svg.find('>', start);
        const std::size_t end = content == std::string::npos ? content : svg.find("</text>", content);
        if (end == std::string::npos) break;
        result.append(svg, at, content + 1 - at);
        const std::string english = svg.substr(content + 1, end - content - 1);
        const auto translation = translations.find(collapsed(english));
        result += translation == translations.end() ? english : translation->second;
        at = end;
    }
    result.append(svg, at, std::string::npos);
    return result;
}

// Every picture the SVG draws from a file beside it, put inside it as a data: address.
std::optional<std::string> with_files_inside(const std::string& svg, const std::string& folder) {
    const std::string attribute = "xlink:href=\"";
    std::string result;
    std::size_t at = 0;
    for (std::size_t found; (found = svg.find(attribute, at)) != std::string::npos;) {
        const std::size_t name_start = found + attribute.size();
        const std::size_t name_end = svg.find('"', name_start);
        if (name_end == std::string::npos) return std::nullopt;
        const std::string name = svg.substr(name_start, name_end - name_start);
        result.append(svg, at, name_start - at);
        if (name.starts_with("data:") || name.starts_with("#")) {
            result += name;
        } else {
            const auto bytes = read_file(folder + "/" + name);
            if (!bytes) {
                std::fprintf(stderr, "translated_picture: cannot read %s/%s\n", folder.c_str(), name.c_str());
                return std::nullopt;
            }
            gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes->data()), bytes->size());
            result +=
                std::string(name.ends_with(".svg") ? "data:image/svg+xml;base64," : "data:image/png;base64,") + encoded;
            g_free(encoded);
        }
        at = name_end;
    }
    result.append(svg, at, std::string::npos);
    return result;
}

void ask_for_size(GdkPixbufLoader* loader, int, int, gpointer size) {
    const int* width_height = static_cast<const int*>(size);
    gdk_pixbuf_loader_set_size(loader, width_height[0], width_height[1]);
}

// The SVG drawn at width × height, on black and without alpha; null with a message on failure.
GdkPixbuf* drawn(const std::string& svg, int width, int height) {
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("svg", &error);
    if (!loader) {
        std::fprintf(stderr, "translated_picture: no SVG reader in gdk-pixbuf (librsvg2-common): %s\n", error->message);
        g_error_free(error);
        return nullptr;
    }
    int size[] = {width, height};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(ask_for_size), size);
    const bool read =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(svg.data()), svg.size(), &error) &&
        gdk_pixbuf_loader_close(loader, &error);
    GdkPixbuf* picture = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    GdkPixbuf* result = nullptr;
    if (!read) {
        std::fprintf(stderr, "translated_picture: %s\n", error->message);
        g_error_free(error);
        // A loader closed after a failed write would report the same failure again.
        gdk_pixbuf_loader_close(loader, nullptr);
    } else if (gdk_pixbuf_get_width(picture) != width || gdk_pixbuf_get_height(picture) != height) {
        std::fprintf(stderr, "translated_picture: drawn at %d x %d, not %d x %d\n", gdk_pixbuf_get_width(picture),
                     gdk_pixbuf_get_height(picture), width, height);
    } else {
        result = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
        gdk_pixbuf_fill(result, 0x000000ff);
        gdk_pixbuf_composite(picture, result, 0, 0, width, height, 0, 0, 1, 1, GDK_INTERP_NEAREST, 255);
    }
    g_object_unref(loader);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: translated_picture SVG CATALOGUE WIDTH HEIGHT PNG_OUT\n");
        return 2;
    }
    const auto svg = read_file(argv[1]);
    const auto catalogue = read_file(argv[2]);
    if (!svg || !catalogue) {
        std::fprintf(stderr, "translated_picture: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    const auto translations = read_catalogue(*catalogue);
    if (translations.empty()) {
        std::fprintf(stderr, "translated_picture: %s is no gettext catalogue with translations\n", argv[2]);
        return 1;
    }
    gchar* folder = g_path_get_dirname(argv[1]);
    const auto whole = with_files_inside(translated_texts(*svg, translations), folder);
    g_free(folder);
    if (!whole) return 1;
    GdkPixbuf* picture = drawn(*whole, std::atoi(argv[3]), std::atoi(argv[4]));
    if (!picture) return 1;
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(picture, argv[5], "png", &error, "compression", "9", nullptr);
    g_object_unref(picture);
    if (!saved) {
        std::fprintf(stderr, "translated_picture: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    return 0;
}
