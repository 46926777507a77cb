#include "PhotoDecoder.h"

#include <glibmm/error.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "core/Paths.h"
#include "core/Translate.h"

namespace ui {

namespace {

template <typename T>
struct Unref {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, Unref<T>>;

// The names of the readers gdk-pixbuf has installed; they do not change while the program runs.
const std::set<std::string>& installed_readers() {
    static const std::set<std::string> names = [] {
        std::set<std::string> found;
        GSList* formats = gdk_pixbuf_get_formats();
        for (GSList* item = formats; item; item = item->next) {
            gchar* name = gdk_pixbuf_format_get_name(static_cast<GdkPixbufFormat*>(item->data));
            found.insert(name);
            g_free(name);
        }
        g_slist_free(formats);
        return found;
    }();
    return names;
}

bool turned_sideways(int orientation) { return orientation >= 5 && orientation <= 8; }

Size turned(Size size) { return {size.height, size.width}; }

// What the reader's size-prepared signal needs to pick the decoding size.
struct SizeChoice {
    Fit fit;
    bool scale_while_decoding = false;
    int orientation = 1;  // as read from the file's first bytes
    Size stored;          // the size as stored in the file, before turning upright
    std::int64_t max_pixels = 0;
    bool refused = false;
};

void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto& choice = *static_cast<SizeChoice*>(data);
    choice.stored = {width, height};
    const bool sideways = turned_sideways(choice.orientation);
    const Size natural = sideways ? turned(choice.stored) : choice.stored;
    const Size wanted = decode_size(natural, choice.fit.placed(natural));
    if (choice.max_pixels > 0 && std::int64_t{wanted.width} * wanted.height > choice.max_pixels) {
        choice.refused = true;
        return;
    }
    // Only the JPEG reader reduces while decoding, which is where the time goes; the others decode
    // in full anyway, and are reduced below once turned upright.
    if (choice.scale_while_decoding && wanted != natural) {
        const Size stored_wanted = sideways ? turned(wanted) : wanted;
        gdk_pixbuf_loader_set_size(loader, stored_wanted.width, stored_wanted.height);
    }
}

[[noreturn]] void throw_error(GError* error) { throw Glib::Error(error); }

int orientation_option(GdkPixbuf* pixbuf) {
    const gchar* value = gdk_pixbuf_get_option(pixbuf, "orientation");
    return value ? std::atoi(value) : 1;
}

unsigned read16(const unsigned char* at, bool big_endian) {
    return big_endian ? (at[0] << 8) | at[1] : at[0] | (at[1] << 8);
}

std::uint32_t read32(const unsigned char* at, bool big_endian) {
    return big_endian ? (read16(at, true) << 16) | read16(at + 2, true)
                      : read16(at, false) | (read16(at + 2, false) << 16);
}

// The orientation tag of the first image directory of an Exif (TIFF-structured) block.
int tiff_orientation(const unsigned char* tiff, std::size_t length) {
    if (length < 8) return 1;
    const bool big_endian = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big_endian && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    const std::size_t directory = read32(tiff + 4, big_endian);
    if (directory > length - 2) return 1;
    const unsigned entries = read16(tiff + directory, big_endian);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * std::size_t{i};
        if (entry + 12 > length) return 1;
        const unsigned tag = read16(tiff + entry, big_endian);
        const unsigned type = read16(tiff + entry + 2, big_endian);
        if (tag != 0x0112) continue;
        const unsigned value = read16(tiff + entry + 8, big_endian);
        return type == 3 && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

PixbufPtr adopt_pixbuf(GdkPixbuf* owned) {
    if (!owned) return {};
    return PixbufPtr(owned, [](GdkPixbuf* pixbuf) { g_object_unref(pixbuf); });
}

Size size_of(const PixbufPtr& pixbuf) {
    if (!pixbuf) return {};
    return {gdk_pixbuf_get_width(pixbuf.get()), gdk_pixbuf_get_height(pixbuf.get())};
}

std::string reader_for(const std::string& path) {
    static const std::map<std::string, std::string> readers = {
        {".jpg", "jpeg"},  {".jpeg", "jpeg"}, {".jpe", "jpeg"},  {".jfif", "jpeg"}, {".bmp", "bmp"}, {".png", "png"},
        {".xpm", "xpm"},   {".pbm", "pnm"},   {".pgm", "pnm"},   {".ppm", "pnm"},   {".ico", "ico"}, {".cur", "ico"},
        {".icns", "icns"}, {".tif", "tiff"},  {".tiff", "tiff"}, {".gif", "gif"}};
    std::string extension = core::extension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    const auto found = readers.find(extension);
    if (found == readers.end() || !installed_readers().contains(found->second))
        throw std::runtime_error(core::tr("Unknown picture extension"));
    return found->second;
}

DecodedPicture decode_picture(const std::string& path, const std::string& reader, const Fit& fit,
                              GCancellable* cancellable, std::int64_t max_pixels) {
    // The system would read such a name only up to the NUL, which names another file.
    if (path.find('\0') != std::string::npos)
        throw_error(g_error_new(G_FILE_ERROR, G_FILE_ERROR_INVAL,
                                core::tr("Cannot open \u201c%s\u201d: a file name cannot hold a NUL character").c_str(),
                                path.c_str()));
    GError* error = nullptr;
    Owned<GFile> file(g_file_new_for_path(path.c_str()));
    Owned<GFileInputStream> stream(g_file_read(file.get(), cancellable, &error));
    if (!stream) {
        if (g_cancellable_is_cancelled(cancellable)) {
            g_error_free(error);
            return {};
        }
        throw_error(error);
    }
    Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(reader.c_str(), &error));
    if (!loader) throw_error(error);

    SizeChoice choice{fit, reader == "jpeg", 1, {}, max_pixels, false};
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &choice);

    // A reader that fails a write closes itself; every other way out must close it exactly once.
    bool loader_open = true;
    bool stopped = false;
    gsize total = 0;
    std::vector<unsigned char> buffer(std::size_t{256} * 1024);
    for (bool first = true;; first = false) {
        const gssize got =
            g_input_stream_read(G_INPUT_STREAM(stream.get()), buffer.data(), buffer.size(), cancellable, &error);
        if (got <= 0) break;
        total += got;
        if (first && choice.scale_while_decoding) choice.orientation = jpeg_exif_orientation(buffer.data(), got);
        if (!gdk_pixbuf_loader_write(loader.get(), buffer.data(), got, &error)) {
            loader_open = false;
            break;
        }
        if (choice.refused || g_cancellable_is_cancelled(cancellable)) {
            stopped = true;
            break;
        }
    }
    if (!error && total == 0) {
        // The readers' own words for an empty file are obscure; this is what gdk-pixbuf says when it opens one.
        error = g_error_new(GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                            core::tr("Image file \u201c%s\u201d contains no data").c_str(), path.c_str());
    }
    if (loader_open) gdk_pixbuf_loader_close(loader.get(), error || stopped ? nullptr : &error);
    if (stopped || g_cancellable_is_cancelled(cancellable)) {
        if (error) g_error_free(error);
        return {};
    }
    if (error) throw_error(error);

    GdkPixbuf* read = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!read) {
        throw_error(g_error_new(GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                                core::tr("The file \u201c%s\u201d holds no picture").c_str(), path.c_str()));
    }
    // The orientation gdk-pixbuf found is the one that counts; the early look at the Exif block only
    // chose the decoding size.
    const int orientation = orientation_option(read);
    PixbufPtr upright = adopt_pixbuf(gdk_pixbuf_apply_embedded_orientation(read));
    if (!upright) {
        throw_error(g_error_new(GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                                core::tr("Not enough memory to show \u201c%s\u201d").c_str(), path.c_str()));
    }
    const Size stored =
        choice.stored.width > 0 ? choice.stored : Size{gdk_pixbuf_get_width(read), gdk_pixbuf_get_height(read)};
    const Size natural = turned_sideways(orientation) ? turned(stored) : stored;
    const Size wanted = decode_size(natural, fit.placed(natural));
    if (size_of(upright) != wanted) {
        // Short of memory for the reduced copy, the larger one still draws.
        if (GdkPixbuf* reduced =
                gdk_pixbuf_scale_simple(upright.get(), wanted.width, wanted.height, GDK_INTERP_BILINEAR))
            upright = adopt_pixbuf(reduced);
    }
    return {upright, natural};
}

int jpeg_exif_orientation(const unsigned char* data, std::size_t length) {
    if (length < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    std::size_t at = 2;
    while (at + 4 <= length) {
        if (data[at] != 0xFF) return 1;
        const unsigned marker = data[at + 1];
        if (marker == 0xFF) {  // padding before a marker
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the image data begins: no Exif block came
        const std::size_t segment_end = at + 2 + read16(data + at + 2, true);
        const unsigned char* body = data + at + 4;
        if (marker == 0xE1 && at + 10 <= length && std::memcmp(body, "Exif\0\0", 6) == 0) {
            const std::size_t end = std::min(segment_end, length);
            return end > at + 10 ? tiff_orientation(body + 6, end - (at + 10)) : 1;
        }
        at = segment_end;
    }
    return 1;
}

}  // namespace ui
