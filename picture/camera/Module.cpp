// SPDX-License-Identifier: GPL-3.0-or-later
// The camera formats module's entry point: the program looks it up when it first needs a reader.
#include "CameraReaders.h"
#include "picture/CameraFormats.h"

extern "C" const picture::CameraFormats* picture::dax_camera_formats() {
    static constexpr CameraFormats readers{camera::metadata_of_file, camera::metadata_of_bytes,
                                           camera::previews_of_file, camera::raw_photo_of_file,
                                           camera::raw_photo_of_bytes};
    return &readers;
}
