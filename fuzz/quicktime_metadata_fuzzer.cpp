// SPDX-License-Identifier: GPL-3.0-or-later
// Videos as the reader of their content identifier takes them: whatever the bytes, it reads only
// within the file, ends, and gives printable ASCII of at most 256 characters, or nothing; a read cut
// short anywhere gives what the shorter file would.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "picture/QuickTimeMetadata.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string identifier = picture::quicktime_content_identifier(data, size);
    require(identifier.size() <= 256);
    require(std::all_of(identifier.begin(), identifier.end(), [](char c) { return c > ' ' && c <= '~'; }));

    // The same file on a drive that fails past some byte: reads there come back short.
    const std::size_t readable = size == 0 ? 0 : data[0] * size / 256;
    const picture::ReadAt failing = [&](std::uint64_t offset, unsigned char* into, std::size_t wanted) -> std::size_t {
        require(offset <= size && wanted <= size - offset);
        if (offset >= readable) return 0;
        const std::size_t got = std::min<std::uint64_t>(wanted, readable - offset);
        std::memcpy(into, data + offset, got);
        return got;
    };
    const std::string through_failing = picture::quicktime_content_identifier(failing, size);
    require(through_failing.empty() || through_failing == identifier);
    return 0;
}
