// SPDX-License-Identifier: GPL-3.0-or-later
// The instruction picture the view opens with, built into the program. The window opens with a copy
// at the view's first size, kept as raw pixels that are drawn where they lie, so that nothing is
// decoded before the first paint; the whole picture is read by the picture reader, as a job like any
// photo's, once the view grows past the copy.
#pragma once

#include <glib.h>

#include <memory>

#include "PhotoDecoder.h"
#include "PictureReader.h"
#include "Placement.h"

namespace picture {

class InstructionPicture {
public:
    static constexpr Size kNatural{1680, 1260};
    static constexpr Size kCopySize{649, 486};
    // The rows of the copy in the display server's format are this many bytes apart.
    static constexpr int kCopyXrgbStride = kCopySize.width * 4;

    // Wraps the copy where the program keeps it.
    InstructionPicture();

    // The copy as 8-bit RGB rows; null when the program lacks it (a view left blank is the worst case).
    const PixbufPtr& copy() const { return m_copy; }
    // The same copy as 32-bit xRGB, 0x00RRGGBB in this machine's byte order; null when the program lacks it.
    const void* copy_xrgb() const;

    // What the picture reader is asked for to read the whole picture.
    static PictureReader::Job whole_picture_job();

private:
    PixbufPtr m_copy;
    std::shared_ptr<GBytes> m_copy_xrgb;
};

}  // namespace picture
