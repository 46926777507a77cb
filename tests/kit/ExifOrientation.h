// SPDX-License-Identifier: GPL-3.0-or-later
// Photos that say how to turn them, for tests and benchmarks: an Exif block with only the orientation
// tag, put right after the start of a JPEG, since gdk-pixbuf's JPEG writer has no such option.
#pragma once

#include <string>

namespace kit {

// The JPEG's bytes with an Exif orientation (1 to 8) added.
inline std::string with_exif_orientation(const std::string& jpeg, int orientation) {
    std::string exif(
        "\xFF\xE1\x00\x22"
        "Exif\0\0"
        "MM\x00\x2A\x00\x00\x00\x08"
        "\x00\x01"
        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
        "\x00\x00\x00\x00",
        36);
    exif[4 + 6 + 8 + 2 + 9] = static_cast<char>(orientation);
    return jpeg.substr(0, 2) + exif + jpeg.substr(2);
}

}  // namespace kit
