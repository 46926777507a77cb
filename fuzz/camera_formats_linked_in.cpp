// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzzers link the camera formats module's readers in, where the program loads them.
#include "picture/CameraFormats.h"

const picture::LoadedCameraFormats& picture::camera_formats() {
    static const LoadedCameraFormats linked_in{dax_camera_formats(), {}};
    return linked_in;
}
