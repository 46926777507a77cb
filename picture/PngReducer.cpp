// SPDX-License-Identifier: GPL-3.0-or-later
#include "PngReducer.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "PhotoMetadata.h"

namespace picture {

namespace {

// Everything the rows are read into, made before libpng may jump back on an error, so that the jump
// passes no object with a destructor.
struct Reduction {
    png_structp png = nullptr;
    png_infop info = nullptr;
    int orientation = 1;  // Exif orientation
    Size natural;         // as stored in the file, and the rows below
    Size wanted;
    int channels = 3;
    GCancellable* cancellable = nullptr;
    std::vector<png_byte> row;        // one row of the file
    std::vector<int> column_start;    // the first file column of each kept column, and one past the end
    std::vector<std::uint64_t> sums;  // the kept row being gathered, per channel
    GdkPixbuf* out = nullptr;
    bool top_left_only = false;  // `wanted` is the top-left part of the picture, kept unscaled
    bool cancelled = false;
};

void write_average(Reduction& r, int out_row, int rows_gathered) {
    guchar* target = gdk_pixbuf_get_pixels(r.out) + std::size_t(out_row) * gdk_pixbuf_get_rowstride(r.out);
    for (int x = 0; x < r.wanted.width; ++x) {
        const std::uint64_t count =
            std::uint64_t(r.column_start[std::size_t(x) + 1] - r.column_start[std::size_t(x)]) * rows_gathered;
        for (int c = 0; c < r.channels; ++c) {
            std::uint64_t& sum = r.sums[std::size_t(x) * r.channels + c];
            target[std::size_t(x) * r.channels + c] = static_cast<guchar>((sum + count / 2) / count);
            sum = 0;
        }
    }
}

// Reads every row and folds it into the kept rows. False when libpng found the file damaged.
bool read_rows(Reduction& r) {
    // libpng reports a damaged file only by jumping back here; nothing with a destructor lives in between.
    if (setjmp(png_jmpbuf(r.png))) return false;  // NOLINT(cert-err52-cpp)
    int out_row = 0;
    int rows_gathered = 0;
    const int rows = r.top_left_only ? r.wanted.height : r.natural.height;
    for (int y = 0; y < rows; ++y) {
        if (y % 64 == 0 && g_cancellable_is_cancelled(r.cancellable)) {
            r.cancelled = true;
            return true;
        }
        png_read_row(r.png, r.row.data(), nullptr);
        if (r.top_left_only) {
            // The rest of the row, and every row below the view, is never kept.
            std::copy_n(r.row.data(), std::size_t(r.wanted.width) * r.channels,
                        gdk_pixbuf_get_pixels(r.out) + std::size_t(y) * gdk_pixbuf_get_rowstride(r.out));
            continue;
        }
        for (int x = 0; x < r.wanted.width; ++x) {
            std::uint64_t* sum = &r.sums[std::size_t(x) * r.channels];
            const int end = r.column_start[std::size_t(x) + 1];
            for (int column = r.column_start[std::size_t(x)]; column < end; ++column) {
                const png_byte* pixel = &r.row[std::size_t(column) * r.channels];
                for (int c = 0; c < r.channels; ++c) sum[c] += pixel[c];
            }
        }
        ++rows_gathered;
        const int out_row_end = int((std::int64_t(out_row) + 1) * r.natural.height / r.wanted.height);
        if (y + 1 == out_row_end) {
            write_average(r, out_row, rows_gathered);
            ++out_row;
            rows_gathered = 0;
        }
    }
    return true;
}

bool prepare(Reduction& r, std::FILE* file, const Fit& fit, std::int64_t max_pixels, bool& refused) {
    // libpng reports a damaged file only by jumping back here; nothing with a destructor lives in between.
    if (setjmp(png_jmpbuf(r.png))) return false;  // NOLINT(cert-err52-cpp)
    png_init_io(r.png, file);
    png_read_info(r.png, r.info);
    r.natural = {int(png_get_image_width(r.png, r.info)), int(png_get_image_height(r.png, r.info))};
    if (png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE) return false;
    // Placed upright, reduced as stored, turned at the end.
    const Size natural_upright = upright(r.natural, r.orientation);
    const Size placed_upright = fit.placed(natural_upright);
    Size wanted_upright = decode_size(natural_upright, placed_upright);
    if (wanted_upright == natural_upright) {
        // Drawn unscaled, a picture larger than the view is kept only as far as the view shows it: a
        // panorama at natural size would otherwise lie whole in memory. One drawn enlarged, one the
        // view shows whole and a turned one are read whole.
        if (placed_upright != natural_upright || r.orientation != 1) return false;
        wanted_upright = fit.visible(natural_upright);
        if (wanted_upright == natural_upright) return false;
        r.top_left_only = true;
    }
    if (max_pixels > 0 && std::int64_t(wanted_upright.width) * wanted_upright.height > max_pixels) {
        refused = true;
        return true;
    }
    r.wanted = upright(wanted_upright, r.orientation);
    // Every kind of PNG as 8-bit RGB, with alpha where the file has transparency.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_read_update_info(r.png, r.info);
    r.channels = png_get_channels(r.png, r.info);
    return r.channels == 3 || r.channels == 4;
}

// Warnings about a file's extra chunks (colour profiles and the like) change nothing that is shown.
void ignore_warning(png_structp, png_const_charp) {}

}  // namespace

std::optional<DecodedPicture> read_png_reduced(const PhotoFile& photo, const Fit& fit, GCancellable* cancellable,
                                               std::int64_t max_pixels) {
    const auto stream = photo.rewound_stdio();
    if (!stream) return std::nullopt;
    std::FILE* const file = stream.get();
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0)
        return std::nullopt;
    Reduction r;
    r.cancellable = cancellable;
    // The Exif orientation a PNG may carry (an eXIf chunk), read as for every other format.
    r.orientation = read_metadata(photo).orientation;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &ignore_warning);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    std::optional<DecodedPicture> result;
    bool refused = false;
    if (r.info) png_set_sig_bytes(r.png, 8);
    if (r.info && prepare(r, file, fit, max_pixels, refused)) {
        if (refused) {
            result = DecodedPicture{};
        } else {
            r.row.resize(std::size_t(r.natural.width) * r.channels);
            r.column_start.resize(std::size_t(r.wanted.width) + 1);
            for (int x = 0; x <= r.wanted.width; ++x)
                r.column_start[std::size_t(x)] = int(std::int64_t(x) * r.natural.width / r.wanted.width);
            r.sums.assign(std::size_t(r.wanted.width) * r.channels, 0);
            r.out = gdk_pixbuf_new(GDK_COLORSPACE_RGB, r.channels == 4, 8, r.wanted.width, r.wanted.height);
            if (r.out && read_rows(r)) {
                if (r.cancelled) {
                    result = DecodedPicture{};
                } else {
                    PixbufPtr pixels = adopt_pixbuf(turned_upright(r.out, r.orientation));
                    // Short of memory for turning it, the gdk-pixbuf reader says so in its words.
                    if (pixels)
                        result = DecodedPicture{std::move(pixels), upright(r.natural, r.orientation), r.top_left_only};
                }
            }
        }
    }
    if (r.out) g_object_unref(r.out);
    png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
    return result;
}

}  // namespace picture
