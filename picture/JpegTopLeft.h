// SPDX-License-Identifier: GPL-3.0-or-later
// Reading only the part of a JPEG that a view drawing it unscaled shows, so that a 50 MP photo or a
// panorama at its natural size never lies whole in memory: gdk-pixbuf's JPEG reader keeps the whole
// picture however little of it is shown.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "PhotoDecoder.h"
#include "PhotoFile.h"

namespace picture {

// When the fit draws the JPEG file's picture at its natural size and larger than the view, the
// top-left part the view shows, upright as the Exif orientation says, and only that is decoded
// (top_left_only). No pixels when `cancellable` is cancelled or the part would exceed `max_pixels`
// (0: no limit). Nothing when this way does not apply or the file is not a JPEG it can read: a picture
// that is scaled or fits in the view, CMYK, a damaged file. The photo decoder then reads it, and says
// what is wrong. Safe to call from any thread.
std::optional<DecodedPicture> read_jpeg_top_left(const PhotoFile& file, const Fit& fit, GCancellable* cancellable,
                                                 std::int64_t max_pixels);

// The same from a stream of the file's bytes, whose Exif orientation (1 to 8) is given.
std::optional<DecodedPicture> read_jpeg_top_left(std::FILE* file, int orientation, const Fit& fit,
                                                 GCancellable* cancellable, std::int64_t max_pixels);

// What libjpeg holds besides the picture while it reads a progressive JPEG file: all its
// coefficients, 128 bytes for each 8 × 8 block of each colour, whatever size it is read at. 0 for a
// baseline file, which is read a few rows at a time, and for a file it cannot read.
std::int64_t progressive_jpeg_coefficient_bytes(const PhotoFile& file);
std::int64_t progressive_jpeg_coefficient_bytes(std::FILE* file);

}  // namespace picture
