// SPDX-License-Identifier: GPL-3.0-or-later
// Where the picture view draws a picture, and how large it is worth decoding it: plain integer
// arithmetic, kept free of the toolkit so that it can be checked without a display.
#pragma once

#include <cstdint>

namespace picture {

struct Size {
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(Size, Size) = default;
};

// The size of the rectangle, from the view's top-left corner, into which a picture of natural size
// `picture` is drawn in a view of size `view`. Divisions truncate, so the result is exact to the pixel.
constexpr Size place_picture(Size picture, Size view, bool proportional, bool stretch) {
    const bool larger_than_view = picture.width > view.width || picture.height > view.height;
    if (!stretch && !(proportional && larger_than_view)) return picture;
    if (!proportional || picture.width <= 0 || picture.height <= 0) return view;

    // 64 bits, because a tall picture in a wide view can overflow int before the result is cut back.
    const std::int64_t W = picture.width;
    const std::int64_t H = picture.height;
    std::int64_t dw = view.width;
    std::int64_t dh = H * dw / W;
    if (dh > view.height) {
        dh = view.height;
        dw = W * dh / H;
    }
    return {static_cast<int>(dw), static_cast<int>(dh)};
}

// The size at which to decode a picture of natural size `natural` that is drawn at `placed`: the
// placed size itself when that is no larger than the picture, else the natural size, since decoding
// can only reduce. Never below 1 × 1, since a reader cannot make an empty picture.
constexpr Size decode_size(Size natural, Size placed) {
    if (placed.width > natural.width || placed.height > natural.height) return natural;
    return {placed.width > 0 ? placed.width : 1, placed.height > 0 ? placed.height : 1};
}

// True when pixels decoded at `decoded` from a picture of natural size `natural` can draw it at
// `placed` without losing detail: they hold all the picture has, or at least as many as are drawn.
constexpr bool decoded_covers(Size decoded, Size natural, Size placed) {
    if (decoded == natural) return true;
    return placed.width <= decoded.width && placed.height <= decoded.height;
}

}  // namespace picture
