// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG files as the picture view reads the part of one it shows at natural size, in every orientation:
// whatever the bytes, the reader gives up or gives the part the view shows, never more; and what
// libjpeg would hold while reading the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "picture/JpegTopLeft.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A progressive file keeps all its coefficients; past this libjpeg gives up, as it would when short
    // of memory, rather than the fuzzer counting a made-up 60000 × 60000 header as a fault.
    setenv("JPEGMEM", "256M", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The last byte chooses the orientation, so that each way of turning meets every file.
    const int orientation = 1 + data[size - 1] % 8;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file) return 0;
    const picture::Fit fit{{37, 23}, false, false};
    const std::optional<picture::DecodedPicture> part = picture::read_jpeg_top_left(file, orientation, fit, nullptr, 0);
    std::rewind(file);
    // What a progressive file holds while it is read is told from its header alone.
    require(picture::progressive_jpeg_coefficient_bytes(file) >= 0);
    std::fclose(file);
    if (part) {
        require(part->pixels != nullptr && part->top_left_only);
        require(picture::size_of(part->pixels) == fit.visible(part->natural));
    }
    return 0;
}
