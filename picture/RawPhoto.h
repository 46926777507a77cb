// SPDX-License-Identifier: GPL-3.0-or-later
// A camera RAW file: the preview the camera embedded in it, or its raw data developed at half size
// when no preview is large enough. LibRaw reads it, in the camera formats module.
//
// Free of the toolkit, so that the fuzzer can run it on its own; the picture decoder turns what it
// gives into pictures. Each object is used by one thread at a time; several may work at once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Placement.h"

namespace picture {

class PhotoFile;

// A RAW file LibRaw cannot open, or one that holds no picture it can give; the text says why.
class RawError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RawPhoto {
public:
    virtual ~RawPhoto() = default;

    // How to turn the stored picture upright, as an Exif orientation (1 to 8).
    virtual int orientation() const = 0;
    // The size the raw data develops to at half size, as stored (before turning upright).
    virtual Size half_size() const = 0;

    struct Preview {
        enum class Kind { none, jpeg, rgb } kind = Kind::none;
        std::vector<unsigned char> bytes;  // a JPEG file, or rows of 8-bit red, green, blue
        Size size;                         // as stored; 0 × 0 when the JPEG's own header must say
    };
    // The largest preview the camera embedded, as stored; kind none when there is none LibRaw reads.
    virtual Preview preview() = 0;

    // The raw data developed at half size with the camera's white balance, as 8-bit RGB rows of
    // half_size() (as stored). `cancelled` is asked now and then; when it says yes the result is
    // empty. Throws RawError when the data cannot be read.
    virtual std::vector<unsigned char> develop_half_size(const std::function<bool()>& cancelled) = 0;
};

// The open file's description (sizes, orientation, where the preview lies), not its pixels. Throws
// RawError when LibRaw does not take the file, or when the camera formats module cannot be loaded.
std::unique_ptr<RawPhoto> open_raw_photo(const PhotoFile& file);
// The same from bytes in memory, which must outlive the object.
std::unique_ptr<RawPhoto> open_raw_photo(const unsigned char* data, std::size_t size);

}  // namespace picture
