// What a photo file says about itself besides its pixels, read with exiv2: which way is up, how
// large the whole picture is, and the small previews cameras put beside it.
//
// Free of the toolkit, so that the fuzzer can run it on its own. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Placement.h"

namespace ui {

struct PhotoMetadata {
    int orientation = 1;  // Exif orientation, 1 to 8; 1 when the file records none
    Size stored;          // the picture's size as stored; 0 × 0 when the metadata does not say

    // The smallest embedded preview at least `at_least` wide or high, as a file of its own (JPEG or
    // TIFF), with its MIME type; empty when there is none.
    std::vector<unsigned char> preview;
    std::string preview_type;
};

// The metadata of the file, with its smallest preview whose longer side is at least `preview_at_least`
// pixels (0: no preview wanted). A file exiv2 cannot read, or one without metadata, gives the defaults:
// metadata never keeps a picture from being shown.
PhotoMetadata read_metadata(const std::string& path, int preview_at_least = 0);
// The same from the bytes of a whole file.
PhotoMetadata read_metadata(const unsigned char* data, std::size_t size, int preview_at_least = 0);

}  // namespace ui
