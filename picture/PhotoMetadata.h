// SPDX-License-Identifier: GPL-3.0-or-later
// What a photo file says about itself besides its pixels, read with exiv2 in the camera formats
// module: which way is up, how large the whole picture is, the small previews cameras put beside it,
// the shot a phone's photo belongs to, and when and with which camera it was taken.
//
// Free of the toolkit, so that the fuzzer can run it on its own. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Placement.h"

namespace picture {

class PhotoFile;

struct PhotoMetadata {
    int orientation = 1;  // Exif orientation, 1 to 8; 1 when the file records none
    Size stored;          // the picture's size as stored; 0 × 0 when the metadata does not say

    // The smallest embedded preview of the size asked for, as a file of its own (JPEG or TIFF), with
    // its MIME type; empty when there is none.
    std::vector<unsigned char> preview;
    std::string preview_type;

    // What identifies the shot the photo belongs to: the media group identifier an iPhone writes in
    // its maker note, which the live photo's video records too; empty when the file has none.
    std::string shot_identifier;
    // As the Exif says (DateTimeOriginal, SubSecTimeOriginal, Model), unchecked; empty when it does not.
    std::string taken;
    std::string taken_subseconds;
    std::string camera;
};

// Which embedded preview is wanted: the smallest whose longer side is at least `at_least` pixels, if
// that side is at most `at_most` (0: no preview wanted).
struct PreviewSize {
    int at_least = 0;
    int at_most = 0;
};

// One of the previews a file embeds, as a file of its own (JPEG or TIFF).
struct EmbeddedPreview {
    std::vector<unsigned char> bytes;
    std::string type;  // its MIME type
    Size size;         // as stored, as the metadata says; 0 × 0 when it does not say
};

// The metadata of the open file, with the preview asked for. A file exiv2 cannot read, one without
// metadata, or a camera formats module that cannot be loaded gives the defaults: metadata never keeps
// a picture from being shown.
PhotoMetadata read_metadata(const PhotoFile& file, PreviewSize preview = {});
// The same from the bytes of a whole file.
PhotoMetadata read_metadata(const unsigned char* data, std::size_t size, PreviewSize preview = {});
// Every preview the open file embeds, the largest first: a RAW file's to fall back on when one is
// damaged. None when exiv2 finds none, or the camera formats module cannot be loaded.
std::vector<EmbeddedPreview> read_previews(const PhotoFile& file);

}  // namespace picture
