// A camera RAW file read through LibRaw: the preview the camera embedded in it, or its raw data
// developed at half size when no preview is large enough.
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

class LibRaw;

namespace ui {

// A RAW file LibRaw cannot open, or one that holds no picture it can give; the text says why.
class RawError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RawPhoto {
public:
    // Reads the file's description (sizes, orientation, where the preview lies), not its pixels.
    // Throws RawError when LibRaw does not take the file.
    explicit RawPhoto(const std::string& path);
    // The same from bytes in memory, which must outlive the object.
    RawPhoto(const unsigned char* data, std::size_t size);
    ~RawPhoto();
    RawPhoto(const RawPhoto&) = delete;
    RawPhoto& operator=(const RawPhoto&) = delete;

    // How to turn the stored picture upright, as an Exif orientation (1 to 8).
    int orientation() const { return m_orientation; }
    // The size the raw data develops to at half size, as stored (before turning upright).
    Size half_size() const { return m_half; }

    struct Preview {
        enum class Kind { none, jpeg, rgb } kind = Kind::none;
        std::vector<unsigned char> bytes;  // a JPEG file, or rows of 8-bit red, green, blue
        Size size;                         // as stored; 0 × 0 when the JPEG's own header must say
    };
    // The largest preview the camera embedded, as stored; kind none when there is none LibRaw reads.
    Preview preview();

    // The raw data developed at half size with the camera's white balance, as 8-bit RGB rows of
    // half_size() (as stored). `cancelled` is asked now and then; when it says yes the result is
    // empty. Throws RawError when the data cannot be read.
    std::vector<unsigned char> develop_half_size(const std::function<bool()>& cancelled);

private:
    void describe(int opened);

    std::unique_ptr<LibRaw> m_raw;
    int m_orientation = 1;
    Size m_half;
};

}  // namespace ui
