// SPDX-License-Identifier: GPL-3.0-or-later
// The content identifier in a QuickTime or MP4 video's metadata (the key
// com.apple.quicktime.content.identifier of moov/meta, in its keys and ilst boxes): an iPhone writes
// it into a live photo's video and, as the media group identifier, into the photo, which is how the two
// are known to belong together when their names differ.
//
// Only the boxes' headers are read on the way, and the metadata box whole, so a long video costs a few
// small reads. Plain C++, a function of the bytes it reads: any bytes at all give an identifier of
// printable ASCII or nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace picture {

// Reads up to `size` bytes of the file at `offset` into `into`; how many it read, fewer only at the end
// of the file or when reading fails.
using ReadAt = std::function<std::size_t(std::uint64_t offset, unsigned char* into, std::size_t size)>;

// The video's content identifier, read through read_at from a file of file_size bytes; empty when it
// records none.
std::string quicktime_content_identifier(const ReadAt& read_at, std::uint64_t file_size);
// The same from the bytes of a whole file.
std::string quicktime_content_identifier(const unsigned char* data, std::size_t size);

}  // namespace picture
