// SPDX-License-Identifier: GPL-3.0-or-later
// A DNG laid out as cameras and raw converters write them: a JPEG preview in the first image
// directory, and full-colour linear raw data in a sub-directory. No Debian tool writes a JPEG preview
// into a DNG, so the few tags are written here.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace dng_test {

namespace detail {

struct Tag {
    std::uint16_t id;
    std::uint16_t type;  // 1 byte, 2 text, 3 short, 4 long
    std::uint32_t count;
    std::uint32_t value;  // the value itself when it fits in four bytes, else where it lies
};

inline void put16(std::string& out, std::uint32_t v) {
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}
inline void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

inline std::string directory(const std::vector<Tag>& tags) {
    std::string out;
    put16(out, std::uint32_t(tags.size()));
    for (const Tag& tag : tags) {
        put16(out, tag.id);
        put16(out, tag.type);
        put32(out, tag.count);
        if (tag.type == 3 && tag.count == 1) {
            put16(out, tag.value);
            put16(out, 0);
        } else {
            put32(out, tag.value);
        }
    }
    put32(out, 0);
    return out;
}

inline std::size_t directory_size(std::size_t tags) { return 2 + 12 * tags + 4; }

}  // namespace detail

// Writes the DNG: `jpeg` (a whole JPEG file of preview_width × preview_height) as its preview, and
// raw data of raw_width × raw_height in one grey level, turned as `orientation` says.
inline void write_dng(const std::string& path, const std::string& jpeg, int preview_width, int preview_height,
                      int raw_width, int raw_height, int orientation = 1) {
    using detail::Tag;
    constexpr std::size_t kPreviewTags = 13;
    constexpr std::size_t kRawTags = 10;
    const std::uint32_t preview_ifd = 8;
    const std::uint32_t raw_ifd = preview_ifd + std::uint32_t(detail::directory_size(kPreviewTags));
    const std::uint32_t bits = raw_ifd + std::uint32_t(detail::directory_size(kRawTags));
    const std::uint32_t model = bits + 6;
    const std::uint32_t preview_data = model + 12;
    const std::uint32_t raw_data = preview_data + std::uint32_t(jpeg.size());
    const std::uint32_t raw_bytes = std::uint32_t(raw_width) * raw_height * 3;

    const std::vector<Tag> preview = {
        {254, 4, 1, 1},
        {256, 4, 1, std::uint32_t(preview_width)},
        {257, 4, 1, std::uint32_t(preview_height)},
        {258, 3, 3, bits},
        {259, 3, 1, 7},  // JPEG
        {262, 3, 1, 6},  // YCbCr
        {273, 4, 1, preview_data},
        {274, 3, 1, std::uint32_t(orientation)},
        {277, 3, 1, 3},
        {278, 4, 1, std::uint32_t(preview_height)},
        {279, 4, 1, std::uint32_t(jpeg.size())},
        {330, 4, 1, raw_ifd},
        {50706, 1, 4, 0x00000401},  // DNG version 1.4.0.0
    };
    const std::vector<Tag> raw = {
        {254, 4, 1, 0},
        {256, 4, 1, std::uint32_t(raw_width)},
        {257, 4, 1, std::uint32_t(raw_height)},
        {258, 3, 3, bits},
        {259, 3, 1, 1},
        {262, 3, 1, 34892},  // linear raw
        {273, 4, 1, raw_data},
        {277, 3, 1, 3},
        {278, 4, 1, std::uint32_t(raw_height)},
        {279, 4, 1, raw_bytes},
    };
    std::string file = "II";
    detail::put16(file, 42);
    detail::put32(file, preview_ifd);
    file += detail::directory(preview);
    file += detail::directory(raw);
    for (int i = 0; i < 3; ++i) detail::put16(file, 8);
    file += std::string("Test camera\0", 12);
    file += jpeg;
    file += std::string(raw_bytes, char(0x80));
    std::ofstream(path, std::ios::binary) << file;
}

}  // namespace dng_test
