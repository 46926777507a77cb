// SPDX-License-Identifier: GPL-3.0-or-later
#include "CameraFormats.h"

#include "PhotoFile.h"
#include "core/Translate.h"

namespace picture {

// The module's readers open files by name: they are given the name of the file already open.

PhotoMetadata read_metadata(const PhotoFile& file, PreviewSize preview) {
    // A module that failed to load is no error here: the caller gets a default PhotoMetadata, so
    // decode_picture can still go on to read an ordinary picture.
    const CameraFormats* formats = camera_formats().formats;
    return formats ? formats->metadata_of_file(file.name_for_libraries(), preview) : PhotoMetadata{};
}

PhotoMetadata read_metadata(const unsigned char* data, std::size_t size, PreviewSize preview) {
    const CameraFormats* formats = camera_formats().formats;
    return formats ? formats->metadata_of_bytes(data, size, preview) : PhotoMetadata{};
}

std::vector<EmbeddedPreview> read_previews(const PhotoFile& file) {
    // Without the module the list is empty, and decode_raw's loops over the other previews simply
    // find nothing to try.
    const CameraFormats* formats = camera_formats().formats;
    return formats ? formats->previews_of_file(file.name_for_libraries()) : std::vector<EmbeddedPreview>{};
}

namespace {

// Throws where the metadata readers fall back, since no RAW file can be opened without the module;
// decode_raw puts the RawError's text into its own message. The reference stays valid because the
// module is never unloaded.
const CameraFormats& camera_formats_for_raw() {
    const LoadedCameraFormats& loaded = camera_formats();
    if (!loaded.formats)
        throw RawError(
            core::fill(core::tr("the program's reader of camera formats cannot be loaded: %1"), {loaded.error}));
    return *loaded.formats;
}

}  // namespace

std::unique_ptr<RawPhoto> open_raw_photo(const PhotoFile& file) {
    return camera_formats_for_raw().raw_photo_of_file(file.name_for_libraries());
}

// A missing module surfaces as RawError here too, not as a null pointer.
std::unique_ptr<RawPhoto> open_raw_photo(const unsigned char* data, std::size_t size) {
    return camera_formats_for_raw().raw_photo_of_bytes(data, size);
}

}  // namespace picture
