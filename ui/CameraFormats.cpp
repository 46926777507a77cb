// SPDX-License-Identifier: GPL-3.0-or-later
#include "CameraFormats.h"

#include "core/Translate.h"

namespace ui {

// Passes requests for metadata and raw photos on to the reader that camera_formats() gives.
// Without a reader the two kinds of call part ways: metadata comes back empty, so the caller can
// go on, while opening a raw photo throws RawError with the loading error in its text.
PhotoMetadata read_metadata(const std::string& path, PreviewSize preview) {
    const CameraFormats* formats = camera_formats().formats;
    return formats ? formats->metadata_of_file(path, preview) : PhotoMetadata{};
}

PhotoMetadata read_metadata(const unsigned char* data, std::size_t size, PreviewSize preview) {
    const CameraFormats* formats = camera_formats().formats;
    return formats ? formats->metadata_of_bytes(data, size, preview) : PhotoMetadata{};
}

namespace {

const CameraFormats& camera_formats_for_raw() {
    const LoadedCameraFormats& loaded = camera_formats();
    if (!loaded.formats)
        throw RawError(
            core::fill(core::tr("the program's reader of camera formats cannot be loaded: %1"), {loaded.error}));
    // A reference only: the caller does not come to own the reader.
    return *loaded.formats;
}

}  // namespace

std::unique_ptr<RawPhoto> open_raw_photo(const std::string& path) {
    return camera_formats_for_raw().raw_photo_of_file(path);
}

std::unique_ptr<RawPhoto> open_raw_photo(const unsigned char* data, std::size_t size) {
    return camera_formats_for_raw().raw_photo_of_bytes(data, size);
}

}  // namespace ui
