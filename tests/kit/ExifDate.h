// SPDX-License-Identifier: GPL-3.0-or-later
// Photos that say when they were taken, for tests and benchmarks: an Exif block with only the date
// taken (DateTimeOriginal, in its own Exif directory, as cameras write it), put right after the
// start of a JPEG.
#pragma once

#include <string>

namespace kit {

// The JPEG's bytes with the date taken added; `taken` as Exif writes it, "2026:07:14 09:30:00".
inline std::string with_exif_date(const std::string& jpeg, const std::string& taken) {
    // Big-endian TIFF: the first directory points to the Exif one at 26, whose one tag's text lies at 44.
    std::string tiff(
        "MM\x00\x2A\x00\x00\x00\x08"
        "\x00\x01"
        "\x87\x69\x00\x04\x00\x00\x00\x01\x00\x00\x00\x1A"
        "\x00\x00\x00\x00"
        "\x00\x01"
        "\x90\x03\x00\x02\x00\x00\x00\x14\x00\x00\x00\x2C"
        "\x00\x00\x00\x00",
        44);
    tiff += taken.substr(0, 19);
    tiff.resize(64, '\0');
    const std::string block = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = block.size() + 2;
    const std::string app1 = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + block;
    return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

}  // namespace kit
