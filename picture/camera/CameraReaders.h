// SPDX-License-Identifier: GPL-3.0-or-later
// The readers the camera formats module gives, over exiv2 and LibRaw.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "picture/PhotoMetadata.h"
#include "picture/RawPhoto.h"

namespace picture::camera {

PhotoMetadata metadata_of_file(const std::string& path, PreviewSize preview);
PhotoMetadata metadata_of_bytes(const unsigned char* data, std::size_t size, PreviewSize preview);
std::vector<EmbeddedPreview> previews_of_file(const std::string& path);

std::unique_ptr<RawPhoto> raw_photo_of_file(const std::string& path);
std::unique_ptr<RawPhoto> raw_photo_of_bytes(const unsigned char* data, std::size_t size);

}  // namespace picture::camera
