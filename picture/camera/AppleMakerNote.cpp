// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppleMakerNote.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace picture::camera {

namespace {

constexpr std::string_view kSignature{"Apple iOS\0", 10};
// The signature, two bytes of version, then "MM" or "II".
constexpr std::size_t kByteOrderAt = 12;
constexpr std::size_t kDirectoryAt = 14;
constexpr std::uint16_t kMediaGroupTag = 0x0011;
constexpr std::uint16_t kAsciiType = 2;
// Apple's identifiers are UUIDs of 36 characters; anything much longer is no identifier.
constexpr std::size_t kLongestIdentifier = 256;

}  // namespace

std::string apple_media_group_identifier(const unsigned char* note, std::size_t size) {
    if (size < kDirectoryAt + 2 || std::memcmp(note, kSignature.data(), kSignature.size()) != 0) return {};
    const bool big_endian = note[kByteOrderAt] == 'M' && note[kByteOrderAt + 1] == 'M';
    if (!big_endian && !(note[kByteOrderAt] == 'I' && note[kByteOrderAt + 1] == 'I')) return {};
    auto u16 = [&](std::size_t at) {
        return big_endian ? std::uint16_t(note[at] << 8 | note[at + 1]) : std::uint16_t(note[at + 1] << 8 | note[at]);
    };
    auto u32 = [&](std::size_t at) {
        return big_endian ? std::uint32_t(u16(at)) << 16 | u16(at + 2) : std::uint32_t(u16(at + 2)) << 16 | u16(at);
    };

    const std::size_t entries = u16(kDirectoryAt);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = kDirectoryAt + 2 + 12 * i;
        if (entry + 12 > size) return {};
        if (u16(entry) != kMediaGroupTag || u16(entry + 2) != kAsciiType) continue;
        const std::size_t count = u32(entry + 4);
        if (count == 0 || count > kLongestIdentifier) return {};
        // Four bytes or fewer stand in the entry itself; longer text where its offset says.
        const std::size_t at = count <= 4 ? entry + 8 : u32(entry + 8);
        if (at > size || count > size - at) return {};
        std::string text(reinterpret_cast<const char*>(note + at), count);
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
        const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c <= '~'; });
        return printable ? text : std::string();
    }
    return {};
}

}  // namespace picture::camera
