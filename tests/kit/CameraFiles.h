// SPDX-License-Identifier: GPL-3.0-or-later
// The files straight from real cameras in tests/data (see its SOURCE.md), copied where a test wants them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace kit {

// The shot identifier the iPhone wrote into IMG_3589.HEIC and IMG_3589.mov alike.
inline const std::string kLivePhotoIdentifier = "1EA799FF-8384-4BC4-87AA-139A814D9125";

// The bytes of a camera file in tests/data.
inline std::string camera_file(const std::string& name) {
    std::ifstream in(std::string(DAX_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies a camera file in tests/data to path, under its name there; returns path.
inline std::string copy_camera_file(const std::string& name, const std::string& path) {
    std::ofstream(path, std::ios::binary) << camera_file(name);
    return path;
}

}  // namespace kit
