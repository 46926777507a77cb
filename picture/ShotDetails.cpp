// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShotDetails.h"

#include <glibmm/error.h>

#include "PhotoFile.h"
#include "PhotoMetadata.h"

namespace picture {

core::PhotoDetails read_shot_details(const std::string& path) {
    try {
        // Opened as every photo is, so that a name leading to a pipe or a device is never read.
        const PhotoFile file(path);
        PhotoMetadata metadata = read_metadata(file);
        return {std::move(metadata.taken), std::move(metadata.taken_subseconds), std::move(metadata.camera)};
    } catch (const Glib::Error&) {
        return {};
    }
}

}  // namespace picture
