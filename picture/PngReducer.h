// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a PNG reduced to the size the view draws it, row by row as the file is read, so that a
// panorama of hundreds of megapixels never lies whole in memory: gdk-pixbuf's PNG reader keeps the
// whole picture and reduces it only at the end.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>

#include "PhotoDecoder.h"
#include "PhotoFile.h"

namespace picture {

// The PNG file's picture at the size the fit draws it, each pixel the average of those it stands for,
// turned upright as the Exif orientation it may carry says. Drawn unscaled and larger than the view,
// an upright picture is kept only as far as the view shows it: its top-left part (top_left_only).
// No pixels when `cancellable` is cancelled or the reduced picture would exceed `max_pixels` (0: no
// limit). Nothing when this way does not apply or the file is not a PNG it can read: a picture needed
// whole, an interlaced file (whose last rows come only at the end), a damaged one. The photo decoder
// then reads it, and says what is wrong. Safe to call from any thread.
std::optional<DecodedPicture> read_png_reduced(const PhotoFile& file, const Fit& fit, GCancellable* cancellable,
                                               std::int64_t max_pixels);

}  // namespace picture
