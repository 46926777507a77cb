// SPDX-License-Identifier: GPL-3.0-or-later
// The camera formats module: exiv2 and LibRaw, with the program's readers over them, in a shared
// library of the program's own that is loaded the first time a photo's metadata or a RAW file is
// read. The window then starts without loading either library (about 5 ms of every start-up).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "PhotoMetadata.h"
#include "RawPhoto.h"

namespace picture {

// What the module gives: the readers behind read_metadata(), read_previews() and open_raw_photo().
struct CameraFormats {
    PhotoMetadata (*metadata_of_file)(const std::string& path, PreviewSize preview);
    PhotoMetadata (*metadata_of_bytes)(const unsigned char* data, std::size_t size, PreviewSize preview);
    std::vector<EmbeddedPreview> (*previews_of_file)(const std::string& path);
    std::unique_ptr<RawPhoto> (*raw_photo_of_file)(const std::string& path);
    std::unique_ptr<RawPhoto> (*raw_photo_of_bytes)(const unsigned char* data, std::size_t size);
};

// The module's entry point, looked up by this name.
extern "C" const CameraFormats* dax_camera_formats();

// The module, loaded on the first call from any thread; formats is null when it cannot be loaded,
// and error says why.
struct LoadedCameraFormats {
    const CameraFormats* formats = nullptr;
    std::string error;
};
const LoadedCameraFormats& camera_formats();

}  // namespace picture
