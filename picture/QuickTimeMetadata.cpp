// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuickTimeMetadata.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace picture {

namespace {

// Boxes looked at on one level before giving up: real files have a few dozen, while a hostile one
// could hold millions of empty ones, each a read.
constexpr int kMostBoxes = 4096;
// The largest metadata box read whole: an iPhone's is half a kilobyte.
constexpr std::uint64_t kLargestMeta = std::uint64_t{1} << 20;
// Apple's identifiers are UUIDs of 36 characters; anything much longer is no identifier.
constexpr std::size_t kLongestIdentifier = 256;
constexpr std::string_view kContentIdentifierKey = "com.apple.quicktime.content.identifier";
// The data box's type for text in UTF-8.
constexpr std::uint32_t kUtf8 = 1;

constexpr std::uint32_t type_code(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

std::uint32_t be32(const unsigned char* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

std::uint64_t be64(const unsigned char* at) { return std::uint64_t(be32(at)) << 32 | be32(at + 4); }

// A box's content: from after its header to its end.
struct Box {
    std::uint64_t begin = 0, end = 0;
    std::uint64_t size() const { return end - begin; }
};

// The first box of the type between begin and end, walking the boxes there by their headers; nothing
// when a header does not fit where it stands, which ends the walk.
std::optional<Box> find_box(const ReadAt& read_at, std::uint64_t begin, std::uint64_t end, std::uint32_t type) {
    std::uint64_t at = begin;
    for (int boxes = 0; boxes < kMostBoxes && at < end && end - at >= 8; ++boxes) {
        unsigned char header[16];
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof header, end - at));
        const std::size_t got = read_at(at, header, wanted);
        if (got < 8) return std::nullopt;
        std::uint64_t size = be32(header);
        std::uint64_t header_size = 8;
        if (size == 1) {
            // The size follows in 64 bits.
            if (got < 16) return std::nullopt;
            size = be64(header + 8);
            header_size = 16;
        } else if (size == 0) {
            size = end - at;  // to the end of what holds it
        }
        if (size < header_size || size > end - at) return std::nullopt;
        if (be32(header + 4) == type) return Box{at + header_size, at + size};
        at += size;
    }
    return std::nullopt;
}

ReadAt reading(const unsigned char* data, std::size_t size) {
    return [data, size](std::uint64_t offset, unsigned char* into, std::size_t wanted) -> std::size_t {
        if (offset >= size || wanted == 0) return 0;
        const std::size_t got = std::min<std::uint64_t>(wanted, size - offset);
        std::memcpy(into, data + offset, got);
        return got;
    };
}

// The 1-based index of the content identifier's key in a keys box's content; 0 when it has none.
std::uint32_t content_identifier_key(const std::vector<unsigned char>& meta, Box keys) {
    // Version and flags, the number of keys, then each key: its size, its namespace, its name.
    if (keys.size() < 8) return 0;
    const std::uint32_t count = be32(&meta[keys.begin + 4]);
    std::uint64_t at = keys.begin + 8;
    for (std::uint32_t index = 1; index <= count && keys.end - at >= 8; ++index) {
        const std::uint32_t size = be32(&meta[at]);
        if (size < 8 || size > keys.end - at) return 0;
        const std::string_view name(reinterpret_cast<const char*>(&meta[at + 8]), size - 8);
        if (be32(&meta[at + 4]) == type_code("mdta") && name == kContentIdentifierKey) return index;
        at += size;
    }
    return 0;
}

std::string identifier_in_meta(const std::vector<unsigned char>& meta) {
    // QuickTime's meta box holds its boxes at once; the ISO one (MP4) begins with a version and flags.
    const ReadAt read_at = reading(meta.data(), meta.size());
    std::optional<Box> keys;
    std::optional<Box> items;
    for (const std::uint64_t first : {std::uint64_t{0}, std::uint64_t{4}}) {
        keys = find_box(read_at, first, meta.size(), type_code("keys"));
        items = find_box(read_at, first, meta.size(), type_code("ilst"));
        if (keys && items) break;
    }
    if (!keys || !items) return {};
    const std::uint32_t key = content_identifier_key(meta, *keys);
    if (key == 0) return {};
    // Each item is a box whose type is its key's index, holding a data box: its type, its locale, the value.
    const std::optional<Box> item = find_box(read_at, items->begin, items->end, key);
    if (!item) return {};
    const std::optional<Box> data = find_box(read_at, item->begin, item->end, type_code("data"));
    if (!data || data->size() < 8 || (be32(&meta[data->begin]) & 0xffffff) != kUtf8) return {};
    const std::uint64_t length = data->size() - 8;
    if (length == 0 || length > kLongestIdentifier) return {};
    std::string text(reinterpret_cast<const char*>(&meta[data->begin + 8]), length);
    const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c <= '~'; });
    return printable ? text : std::string();
}

}  // namespace

std::string quicktime_content_identifier(const ReadAt& read_at, std::uint64_t file_size) {
    const std::optional<Box> movie = find_box(read_at, 0, file_size, type_code("moov"));
    if (!movie) return {};
    const std::optional<Box> meta = find_box(read_at, movie->begin, movie->end, type_code("meta"));
    if (!meta || meta->size() == 0 || meta->size() > kLargestMeta) return {};
    std::vector<unsigned char> bytes(static_cast<std::size_t>(meta->size()));
    if (read_at(meta->begin, bytes.data(), bytes.size()) != bytes.size()) return {};
    return identifier_in_meta(bytes);
}

std::string quicktime_content_identifier(const unsigned char* data, std::size_t size) {
    return quicktime_content_identifier(reading(data, size), size);
}

}  // namespace picture
