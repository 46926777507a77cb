// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoDecoder.h"

#include <gio/gunixinputstream.h>
#include <glibmm/error.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "PhotoFile.h"
#include "PhotoMetadata.h"
#include "RawPhoto.h"
#include "core/Paths.h"
#include "core/PhotoKinds.h"
#include "core/Translate.h"

namespace picture {

namespace {

template <typename T>
struct Unref {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, Unref<T>>;

// Camera RAW files are read with LibRaw, not gdk-pixbuf; this is its name in the extension map.
const std::string kRawReader = "raw";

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
        found.insert(kRawReader);
        return found;
    }();
    return names;
}

// Every extension the program knows, lower case, and the reader it names.
const std::map<std::string, std::string>& extension_readers() {
    static const std::map<std::string, std::string> readers = [] {
        std::map<std::string, std::string> map = {
            {".jpg", "jpeg"},      {".jpeg", "jpeg"}, {".jpe", "jpeg"},  {".jfif", "jpeg"},      {".bmp", "bmp"},
            {".png", "png"},       {".xpm", "xpm"},   {".pbm", "pnm"},   {".pgm", "pnm"},        {".ppm", "pnm"},
            {".ico", "ico"},       {".cur", "ico"},   {".icns", "icns"}, {".tif", "tiff"},       {".tiff", "tiff"},
            {".gif", "gif"},       {".webp", "webp"}, {".avif", "avif"}, {".heic", "heif/avif"}, {".heif", "heif/avif"},
            {".hif", "heif/avif"},
        };
        for (const std::string& raw : core::raw_extensions()) map.emplace(raw, kRawReader);
        return map;
    }();
    return readers;
}

// HEIF and AVIF carry their own turning and mirroring, which their readers apply; an Exif orientation
// inside them only repeats it.
bool turns_itself(const std::string& reader) { return reader == "heif/avif" || reader == "avif"; }

[[noreturn]] void throw_error(GError* error) { throw Glib::Error(error); }

[[noreturn]] void throw_out_of_memory(const std::string& path) {
    throw_error(g_error_new(GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                            core::tr("Not enough memory to show \u201c%s\u201d").c_str(), path.c_str()));
}

// Brings stored pixels to the size wanted upright, then turns them: reducing first leaves less to turn.
PixbufPtr finished(GdkPixbuf* stored, int orientation, Size wanted, const std::string& path) {
    const Size stored_wanted = upright(wanted, orientation);
    Owned<GdkPixbuf> reduced(GDK_PIXBUF(g_object_ref(stored)));
    if (gdk_pixbuf_get_width(stored) != stored_wanted.width || gdk_pixbuf_get_height(stored) != stored_wanted.height) {
        // Short of memory for the reduced copy, the larger one still draws.
        if (GdkPixbuf* smaller =
                gdk_pixbuf_scale_simple(stored, stored_wanted.width, stored_wanted.height, GDK_INTERP_BILINEAR))
            reduced.reset(smaller);
    }
    PixbufPtr result = adopt_pixbuf(turned_upright(reduced.get(), orientation));
    if (!result) throw_out_of_memory(path);
    return result;
}

// What the reader's size-prepared signal needs to pick the decoding size.
struct SizeChoice {
    Fit fit;
    bool scale_while_decoding = false;
    int orientation = 1;
    std::optional<Size> natural;  // upright; when unset, the size the reader finds
    Size stored;                  // the size as stored in the file, before turning upright
    std::int64_t max_pixels = 0;
    bool refused = false;

    Size natural_of(Size stored_size) const { return natural ? *natural : upright(stored_size, orientation); }
};

void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto& choice = *static_cast<SizeChoice*>(data);
    choice.stored = {width, height};
    const Size natural = choice.natural_of(choice.stored);
    const Size wanted = decode_size(natural, choice.fit.placed(natural));
    if (choice.max_pixels > 0 && std::int64_t{wanted.width} * wanted.height > choice.max_pixels) {
        choice.refused = true;
        return;
    }
    // Only the JPEG reader reduces while decoding, which is where the time goes; the others decode
    // in full anyway, and are reduced afterwards.
    const Size stored_wanted = upright(wanted, choice.orientation);
    if (choice.scale_while_decoding && stored_wanted != choice.stored)
        gdk_pixbuf_loader_set_size(loader, stored_wanted.width, stored_wanted.height);
}

// Feeds the stream to the named gdk-pixbuf reader and finishes the picture it gives.
DecodedPicture decode_stream(GInputStream* stream, const std::string& path, const std::string& reader,
                             SizeChoice choice, GCancellable* cancellable) {
    GError* error = nullptr;
    Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type(reader.c_str(), &error));
    if (!loader) throw_error(error);
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_size_prepared), &choice);

    // A reader that fails a write closes itself; every other way out must close it exactly once.
    bool loader_open = true;
    bool stopped = false;
    gsize total = 0;
    std::vector<unsigned char> buffer(std::size_t{256} * 1024);
    for (;;) {
        const gssize got = g_input_stream_read(stream, buffer.data(), buffer.size(), cancellable, &error);
        if (got <= 0) break;
        total += got;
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
    if (stopped || choice.refused || g_cancellable_is_cancelled(cancellable)) {
        if (error) g_error_free(error);
        return {};
    }
    if (error) throw_error(error);

    GdkPixbuf* read = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!read) {
        throw_error(g_error_new(GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                                core::tr("The file \u201c%s\u201d holds no picture").c_str(), path.c_str()));
    }
    const Size stored =
        choice.stored.width > 0 ? choice.stored : Size{gdk_pixbuf_get_width(read), gdk_pixbuf_get_height(read)};
    const Size natural = choice.natural_of(stored);
    const Size wanted = decode_size(natural, choice.fit.placed(natural));
    return {finished(read, choice.orientation, wanted, path), natural};
}

Owned<GInputStream> memory_stream(const std::vector<unsigned char>& bytes) {
    return Owned<GInputStream>(
        g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr));
}

void on_header_read(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    *static_cast<Size*>(data) = {width, height};
    gdk_pixbuf_loader_set_size(loader, 1, 1);  // nothing more is wanted of it
}

// The stored size a JPEG's header gives, read without decoding it; 0 × 0 when it gives none.
Size jpeg_size(const std::vector<unsigned char>& jpeg) {
    Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("jpeg", nullptr));
    if (!loader) return {};
    Size size;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(on_header_read), &size);
    const std::size_t header = std::min(jpeg.size(), std::size_t{64} * 1024);
    if (gdk_pixbuf_loader_write(loader.get(), jpeg.data(), header, nullptr))
        gdk_pixbuf_loader_close(loader.get(), nullptr);
    return size;
}

[[noreturn]] void throw_no_raw_picture(const std::string& path, const std::string& why) {
    throw_error(g_error_new(GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_CORRUPT_IMAGE,
                            core::tr("\u201c%s\u201d holds no picture that can be shown: %s").c_str(), path.c_str(),
                            why.c_str()));
}

// Rows of 8-bit red, green, blue as a picture that reads them where they lie: it must not outlive them.
Owned<GdkPixbuf> rgb_rows(const std::vector<unsigned char>& rgb, Size size) {
    return Owned<GdkPixbuf>(gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, size.width,
                                                     size.height, size.width * 3, nullptr, nullptr));
}

// A RAW photo's whole picture is the larger of the two: its preview when that is as large as the
// half-size development, which then is never needed.
bool covers_half_size(Size preview, Size half) { return preview.width >= half.width && preview.height >= half.height; }

// The reader of a preview's MIME type; empty for a type no preview is read in.
std::string preview_reader(const std::string& type) {
    if (type == "image/jpeg") return "jpeg";
    if (type == "image/tiff") return "tiff";
    return {};
}

// A camera RAW: the largest embedded preview when it holds as many pixels as the view draws,
// otherwise the raw data developed at half size. A preview that turns out damaged gives way to the
// file's other previews that are large enough, then to the raw data, then to any preview at all. A
// damaged preview often tells no size: LibRaw reads it from the preview's own header.
DecodedPicture decode_raw(const PhotoFile& file, const Fit& fit, GCancellable* cancellable, std::int64_t max_pixels) {
    const std::string& path = file.path();
    try {
        const std::unique_ptr<RawPhoto> raw = open_raw_photo(file);
        const int orientation = raw->orientation();
        RawPhoto::Preview preview = raw->preview();
        if (preview.kind == RawPhoto::Preview::Kind::jpeg && preview.size.width <= 0)
            preview.size = jpeg_size(preview.bytes);
        const bool has_preview =
            preview.kind != RawPhoto::Preview::Kind::none && preview.size.width > 0 && preview.size.height > 0;
        const Size half = raw->half_size();
        const bool preview_is_largest = has_preview && covers_half_size(preview.size, half);
        const Size natural = upright(preview_is_largest ? preview.size : half, orientation);
        const Size wanted = decode_size(natural, fit.placed(natural));
        if (max_pixels > 0 && std::int64_t{wanted.width} * wanted.height > max_pixels) return {};
        if (g_cancellable_is_cancelled(cancellable)) return {};

        auto large_enough = [&](Size stored) {
            const Size at = upright(stored, orientation);
            return at.width >= wanted.width && at.height >= wanted.height;
        };
        // A preview file decoded as the view wants it; nothing when its bytes make no picture. With no
        // natural size given, the preview is all there is of the photo.
        std::vector<const std::vector<unsigned char>*> damaged;
        auto shown = [&](const std::vector<unsigned char>& bytes, const std::string& reader,
                         std::optional<Size> as_natural) -> std::optional<DecodedPicture> {
            if (reader.empty() || std::any_of(damaged.begin(), damaged.end(), [&](auto* one) { return *one == bytes; }))
                return std::nullopt;
            try {
                const Owned<GInputStream> stream = memory_stream(bytes);
                return decode_stream(stream.get(), path, reader,
                                     {fit, reader == "jpeg", orientation, as_natural, {}, 0, false}, cancellable);
            } catch (const Glib::Error&) {
                damaged.push_back(&bytes);
                return std::nullopt;
            }
        };
        std::optional<std::vector<EmbeddedPreview>> others;
        auto other_previews = [&]() -> const std::vector<EmbeddedPreview>& {
            if (!others) others = read_previews(file);
            return *others;
        };

        if (has_preview && large_enough(preview.size)) {
            if (preview.kind == RawPhoto::Preview::Kind::rgb) {
                const Owned<GdkPixbuf> pixels = rgb_rows(preview.bytes, preview.size);
                return {finished(pixels.get(), orientation, wanted, path), natural};
            }
            if (auto picture = shown(preview.bytes, "jpeg", natural)) return std::move(*picture);
        }
        // A preview that cannot be read, or none at all where cameras put one: the others the file holds.
        if (!has_preview || !damaged.empty())
            for (const EmbeddedPreview& other : other_previews())
                if (large_enough(other.size))
                    if (auto picture = shown(other.bytes, preview_reader(other.type), natural))
                        return std::move(*picture);

        std::string why;
        try {
            std::vector<unsigned char> rgb =
                raw->develop_half_size([cancellable] { return g_cancellable_is_cancelled(cancellable) != FALSE; });
            if (rgb.empty()) return {};
            const Size developed = raw->half_size();
            const Owned<GdkPixbuf> pixels = rgb_rows(rgb, developed);
            return {finished(pixels.get(), orientation, wanted, path), natural};
        } catch (const RawError& error) {
            why = error.what();
        }
        // The raw data cannot be developed: a preview of any size is better than none.
        if (preview.kind == RawPhoto::Preview::Kind::rgb && has_preview) {
            const Size whole = upright(preview.size, orientation);
            const Owned<GdkPixbuf> pixels = rgb_rows(preview.bytes, preview.size);
            return {finished(pixels.get(), orientation, decode_size(whole, fit.placed(whole)), path), whole};
        }
        if (preview.kind == RawPhoto::Preview::Kind::jpeg)
            if (auto picture = shown(preview.bytes, "jpeg", std::nullopt)) return std::move(*picture);
        for (const EmbeddedPreview& other : other_previews())
            if (auto picture = shown(other.bytes, preview_reader(other.type), std::nullopt)) return std::move(*picture);
        throw RawError(why);
    } catch (const RawError& error) {
        throw_no_raw_picture(path, error.what());
    } catch (const std::bad_alloc&) {
        throw_out_of_memory(path);
    }
}

// A preview stands in for moments only: one larger than this would take about as long to read as
// the picture itself.
constexpr int kStandInLongestSide = 1024;

// A small picture held in memory as a file of its own, read whole by the loader and turned upright;
// null when it cannot be read.
PixbufPtr read_upright(GdkPixbufLoader* loader, const std::vector<unsigned char>& file, int orientation) {
    if (!loader || !gdk_pixbuf_loader_write(loader, file.data(), file.size(), nullptr) ||
        !gdk_pixbuf_loader_close(loader, nullptr))
        return {};
    GdkPixbuf* read = gdk_pixbuf_loader_get_pixbuf(loader);
    if (!read) return {};
    return adopt_pixbuf(turned_upright(read, orientation));
}

// A RAW file's stand-in: its largest preview, as LibRaw finds it, when that is small. A large one is
// what the picture itself is read from, and would come hardly sooner. (exiv2 copies every preview a
// RAW file holds, several times, to list them: a hundred milliseconds beside the picture's reading.)
DecodedPicture raw_stand_in(const PhotoFile& file) {
    try {
        const std::unique_ptr<RawPhoto> raw = open_raw_photo(file);
        RawPhoto::Preview preview = raw->preview();
        if (preview.kind == RawPhoto::Preview::Kind::jpeg && preview.size.width <= 0)
            preview.size = jpeg_size(preview.bytes);
        const int longer_side = std::max(preview.size.width, preview.size.height);
        if (preview.kind == RawPhoto::Preview::Kind::none || preview.size.height <= 0 || longer_side < 100 ||
            longer_side > kStandInLongestSide)
            return {};
        PixbufPtr pixels;
        if (preview.kind == RawPhoto::Preview::Kind::jpeg) {
            const Owned<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("jpeg", nullptr));
            pixels = read_upright(loader.get(), preview.bytes, raw->orientation());
        } else {
            const Owned<GdkPixbuf> stored(gdk_pixbuf_copy(rgb_rows(preview.bytes, preview.size).get()));
            pixels = adopt_pixbuf(turned_upright(stored.get(), raw->orientation()));
        }
        if (!pixels) return {};
        const Size half = raw->half_size();
        return {pixels, upright(covers_half_size(preview.size, half) ? preview.size : half, raw->orientation())};
    } catch (const std::exception&) {
        return {};  // the picture's own reading says what is wrong with the file
    }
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

Size upright(Size stored, int orientation) {
    const bool sideways = orientation >= 5 && orientation <= 8;
    return sideways ? Size{stored.height, stored.width} : stored;
}

GdkPixbuf* turned_upright(GdkPixbuf* stored, int orientation) {
    const auto rotated_then_flipped = [&](GdkPixbufRotation rotation, std::optional<bool> horizontal) -> GdkPixbuf* {
        GdkPixbuf* rotated = rotation == GDK_PIXBUF_ROTATE_NONE ? GDK_PIXBUF(g_object_ref(stored))
                                                                : gdk_pixbuf_rotate_simple(stored, rotation);
        if (!rotated || !horizontal) return rotated;
        GdkPixbuf* flipped = gdk_pixbuf_flip(rotated, *horizontal);
        g_object_unref(rotated);
        return flipped;
    };
    switch (orientation) {
        case 2: return rotated_then_flipped(GDK_PIXBUF_ROTATE_NONE, true);
        case 3: return rotated_then_flipped(GDK_PIXBUF_ROTATE_UPSIDEDOWN, std::nullopt);
        case 4: return rotated_then_flipped(GDK_PIXBUF_ROTATE_NONE, false);
        case 5: return rotated_then_flipped(GDK_PIXBUF_ROTATE_CLOCKWISE, true);
        case 6: return rotated_then_flipped(GDK_PIXBUF_ROTATE_CLOCKWISE, std::nullopt);
        case 7: return rotated_then_flipped(GDK_PIXBUF_ROTATE_CLOCKWISE, false);
        case 8: return rotated_then_flipped(GDK_PIXBUF_ROTATE_COUNTERCLOCKWISE, std::nullopt);
        default: return GDK_PIXBUF(g_object_ref(stored));
    }
}

std::string reader_for(const std::string& path) {
    std::string extension = core::extension(path);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    const auto found = extension_readers().find(extension);
    if (found == extension_readers().end() || !installed_readers().contains(found->second))
        throw std::runtime_error(core::tr("Unknown picture extension"));
    return found->second;
}

std::vector<std::string> shown_extensions() {
    std::vector<std::string> shown;
    for (const auto& [extension, reader] : extension_readers())
        if (installed_readers().contains(reader)) shown.push_back(extension);
    return shown;
}

bool is_raw_reader(const std::string& reader) { return reader == kRawReader; }

DecodedPicture read_built_in_picture(const std::string& resource_path) {
    GError* error = nullptr;
    PixbufPtr pixels = adopt_pixbuf(gdk_pixbuf_new_from_resource(resource_path.c_str(), &error));
    if (!pixels) throw_error(error);
    return {pixels, size_of(pixels)};
}

bool covers(const DecodedPicture& picture, const Fit& fit) {
    if (!picture.pixels) return false;
    const Size have = size_of(picture.pixels);
    if (picture.top_left_only) {
        const Size visible = fit.visible(picture.natural);
        return fit.placed(picture.natural) == picture.natural && have.width >= visible.width &&
               have.height >= visible.height;
    }
    return decoded_covers(have, picture.natural, fit.placed(picture.natural));
}

DecodedPicture decode_picture(const std::string& path, const std::string& reader, const Fit& fit,
                              GCancellable* cancellable, std::int64_t max_pixels) {
    return decode_picture(PhotoFile(path, whole_file_limit(reader)), reader, fit, cancellable, max_pixels);
}

DecodedPicture decode_picture(const PhotoFile& file, const std::string& reader, const Fit& fit,
                              GCancellable* cancellable, std::int64_t max_pixels) {
    if (reader == kRawReader) return decode_raw(file, fit, cancellable, max_pixels);
    const int orientation = turns_itself(reader) ? 1 : read_metadata(file).orientation;
    file.rewind();
    const Owned<GInputStream> stream(g_unix_input_stream_new(file.descriptor(), FALSE));
    return decode_stream(stream.get(), file.path(), reader,
                         {fit, reader == "jpeg", orientation, std::nullopt, {}, max_pixels, false}, cancellable);
}

DecodedPicture read_embedded_preview(const std::string& path, const std::string& reader) {
    if (turns_itself(reader)) return {};
    try {
        const PhotoFile file(path);
        if (reader == kRawReader) return raw_stand_in(file);
        const PhotoMetadata metadata = read_metadata(file, {100, kStandInLongestSide});
        if (metadata.preview.empty()) return {};
        const Owned<GdkPixbufLoader> loader(
            gdk_pixbuf_loader_new_with_mime_type(metadata.preview_type.c_str(), nullptr));
        const int orientation = metadata.orientation;
        PixbufPtr pixels = read_upright(loader.get(), metadata.preview, orientation);
        if (!pixels) return {};
        const Size natural = metadata.stored.width > 0 ? upright(metadata.stored, orientation) : size_of(pixels);
        return {pixels, natural};
    } catch (const Glib::Error&) {
        return {};  // the picture's own reading says what is wrong with the file
    }
}

}  // namespace picture
