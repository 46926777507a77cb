// SPDX-License-Identifier: GPL-3.0-or-later
// The shot identifier in the maker note an iPhone writes into a photo's Exif: the media group
// identifier its live photo's video records as its content identifier. exiv2 0.27 gives Apple's
// maker note only as bytes (Exif.Photo.MakerNote), so its directory is read here.
#pragma once

#include <cstddef>
#include <string>

namespace picture::camera {

// The media group identifier (tag 0x0011) in an Apple maker note ("Apple iOS", a version, a byte
// order and one directory whose offsets count from the note's first byte); empty when the bytes are
// no such note or it holds none. Any bytes at all give an identifier of printable ASCII or nothing.
std::string apple_media_group_identifier(const unsigned char* note, std::size_t size);

}  // namespace picture::camera
