// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegTopLeft.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>  // after <cstdio>: it needs FILE

#include "PhotoMetadata.h"

namespace picture {

namespace {

// libjpeg reports a damaged file by calling error_exit, which must not return: it jumps back to the
// function that called libjpeg.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void jump_back(j_common_ptr jpeg) {
    std::longjmp(reinterpret_cast<ErrorJump*>(jpeg->err)->back, 1);  // NOLINT(cert-err52-cpp)
}

// A warning is damaged data libjpeg would paper over: the gdk-pixbuf reader then reads the file as
// it always has. Messages of other levels are only traces, and are not shown.
void jump_back_on_warning(j_common_ptr jpeg, int level) {
    if (level < 0) jump_back(jpeg);
}

// libjpeg asks this between rows while it reads, even in jpeg_start_decompress, which reads all of a
// progressive file: a reading no longer wanted stops there, by the same jump back as an error.
struct CancelCheck {
    jpeg_progress_mgr manager;
    GCancellable* cancellable;
    bool cancelled;
};

void jump_back_if_cancelled(j_common_ptr jpeg) {
    auto* check = reinterpret_cast<CancelCheck*>(jpeg->progress);
    if (!g_cancellable_is_cancelled(check->cancellable)) return;
    check->cancelled = true;
    jump_back(jpeg);
}

// Everything libjpeg works on, made before it may jump back on an error, so that the jump passes no
// object with a destructor.
struct Part {
    Part() {
        jpeg.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = &jump_back;
        errors.manager.emit_message = &jump_back_on_warning;
    }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    jpeg_decompress_struct jpeg{};
    ErrorJump errors{};
    Size stored;  // the whole picture as stored in the file
    // The part, in the stored picture.
    int left = 0;
    int top = 0;
    Size size;
    CancelCheck cancel_check{};
    GdkPixbuf* out = nullptr;  // the part as stored
};

// Makes the decompressor and reads the file's header. False when libjpeg found the file damaged or
// it is not one to read here.
bool read_header(Part& p, std::FILE* file) {
    // libjpeg reports a damaged file only by jumping back here; nothing with a destructor lives in between.
    if (setjmp(p.errors.back)) return false;  // NOLINT(cert-err52-cpp)
    jpeg_create_decompress(&p.jpeg);
    jpeg_stdio_src(&p.jpeg, file);
    jpeg_read_header(&p.jpeg, TRUE);
    // CMYK and its kin are the gdk-pixbuf reader's to turn into RGB.
    const J_COLOR_SPACE stored_as = p.jpeg.jpeg_color_space;
    if (stored_as != JCS_GRAYSCALE && stored_as != JCS_YCbCr && stored_as != JCS_RGB) return false;
    p.jpeg.out_color_space = JCS_RGB;
    p.stored = {int(p.jpeg.image_width), int(p.jpeg.image_height)};
    return true;
}

// Whether the file's header, read, shows scans that each hold only part of the picture's data. False
// when the header could not be read.
bool has_multiple_scans(Part& p) {
    // libjpeg reports a header not read by jumping back here; nothing with a destructor lives in between.
    if (setjmp(p.errors.back)) return false;  // NOLINT(cert-err52-cpp)
    return jpeg_has_multiple_scans(&p.jpeg) != FALSE;
}

// Decodes the rows of the part, and of their columns only those libjpeg needs to give the part's.
// False when libjpeg found the file damaged; true and cancel_check.cancelled when it was cancelled.
bool read_part(Part& p) {
    // libjpeg reports a damaged file or a cancelled reading only by jumping back here; nothing with a
    // destructor lives in between.
    if (setjmp(p.errors.back)) return p.cancel_check.cancelled;  // NOLINT(cert-err52-cpp)
    p.cancel_check.manager.progress_monitor = &jump_back_if_cancelled;
    p.jpeg.progress = &p.cancel_check.manager;
    jpeg_start_decompress(&p.jpeg);
    // The columns decoded start at a block boundary at or left of the part's.
    JDIMENSION first_column = JDIMENSION(p.left);
    JDIMENSION columns = JDIMENSION(p.size.width);
    jpeg_crop_scanline(&p.jpeg, &first_column, &columns);
    const std::size_t skipped_bytes = std::size_t(p.left - int(first_column)) * 3;
    constexpr JDIMENSION kBatch = 16;
    JSAMPARRAY rows = (*p.jpeg.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&p.jpeg), JPOOL_IMAGE,
                                                  p.jpeg.output_width * 3, kBatch);
    // The rows above the part are decoded no further than libjpeg needs to find where the part starts.
    for (int above = p.top; above > 0;) {
        jump_back_if_cancelled(reinterpret_cast<j_common_ptr>(&p.jpeg));
        const JDIMENSION skipped = jpeg_skip_scanlines(&p.jpeg, JDIMENSION(std::min(above, 256)));
        if (skipped == 0) return false;
        above -= int(skipped);
    }
    guchar* pixels = gdk_pixbuf_get_pixels(p.out);
    const std::size_t stride = gdk_pixbuf_get_rowstride(p.out);
    for (int y = 0; y < p.size.height;) {
        jump_back_if_cancelled(reinterpret_cast<j_common_ptr>(&p.jpeg));
        const JDIMENSION got = jpeg_read_scanlines(&p.jpeg, rows, std::min(kBatch, JDIMENSION(p.size.height - y)));
        if (got == 0) return false;
        for (JDIMENSION row = 0; row < got; ++row, ++y)
            std::memcpy(pixels + std::size_t(y) * stride, rows[row] + skipped_bytes, std::size_t(p.size.width) * 3);
    }
    // The rows below the part are never decoded: destroying the decompressor drops them.
    return true;
}

// Whether a picture of this upright size is drawn unscaled and larger than the view.
bool shown_in_part(Size natural, const Fit& fit) {
    const Size visible = fit.visible(natural);
    return fit.placed(natural) == natural && visible != natural && visible.width > 0 && visible.height > 0;
}

// Whether the upright picture's top-left corner is stored at the right, or at the bottom.
bool top_left_stored_right(int orientation) {
    return orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
}
bool top_left_stored_at_bottom(int orientation) {
    return orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
}

}  // namespace

std::optional<DecodedPicture> read_jpeg_top_left(std::FILE* file, int orientation, const Fit& fit,
                                                 GCancellable* cancellable, std::int64_t max_pixels) {
    Part p;
    p.cancel_check.cancellable = cancellable;
    std::optional<DecodedPicture> result;
    if (read_header(p, file)) {
        const Size natural = upright(p.stored, orientation);
        const Size visible = fit.visible(natural);
        if (!shown_in_part(natural, fit)) {
            // Scaled or whole, the gdk-pixbuf reader does as well.
        } else if (max_pixels > 0 && std::int64_t{visible.width} * visible.height > max_pixels) {
            result = DecodedPicture{};
        } else {
            p.size = upright(visible, orientation);
            p.left = top_left_stored_right(orientation) ? p.stored.width - p.size.width : 0;
            p.top = top_left_stored_at_bottom(orientation) ? p.stored.height - p.size.height : 0;
            p.out = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, p.size.width, p.size.height);
            if (p.out && read_part(p)) {
                if (p.cancel_check.cancelled) {
                    result = DecodedPicture{};
                } else {
                    // Short of memory for turning it, the gdk-pixbuf reader says so in its words.
                    if (PixbufPtr pixels = adopt_pixbuf(turned_upright(p.out, orientation)))
                        result = DecodedPicture{std::move(pixels), natural, true};
                }
            }
        }
    }
    if (p.out) g_object_unref(p.out);
    jpeg_destroy_decompress(&p.jpeg);
    return result;
}

std::optional<DecodedPicture> read_jpeg_top_left(const PhotoFile& file, const Fit& fit, GCancellable* cancellable,
                                                 std::int64_t max_pixels) {
    const int orientation = read_metadata(file).orientation;
    const auto stream = file.rewound_stdio();
    if (!stream) return std::nullopt;
    return read_jpeg_top_left(stream.get(), orientation, fit, cancellable, max_pixels);
}

std::int64_t progressive_jpeg_coefficient_bytes(std::FILE* file) {
    Part p;
    std::int64_t bytes = 0;
    // The header ends at the first scan, by when libjpeg has worked out each colour's blocks; a CMYK
    // file, left to the gdk-pixbuf reader, has them all the same.
    read_header(p, file);
    if (has_multiple_scans(p)) {
        for (int c = 0; c < p.jpeg.num_components; ++c) {
            const jpeg_component_info& colour = p.jpeg.comp_info[c];
            bytes += std::int64_t{colour.width_in_blocks} * colour.height_in_blocks * std::int64_t{sizeof(JBLOCK)};
        }
    }
    jpeg_destroy_decompress(&p.jpeg);
    return bytes;
}

std::int64_t progressive_jpeg_coefficient_bytes(const PhotoFile& file) {
    const auto stream = file.rewound_stdio();
    return stream ? progressive_jpeg_coefficient_bytes(stream.get()) : 0;
}

}  // namespace picture
