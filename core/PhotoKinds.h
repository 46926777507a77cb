// SPDX-License-Identifier: GPL-3.0-or-later
// Which files belong to one shot: a photo and the files a camera, a phone or a raw developer leave
// beside it under the same stem. One table says which extensions are what; one rule, over the names
// in a folder, says which files go with a photo.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FileSystem.h"

namespace core {

// Extensions (lower case, with the dot) of the camera RAW formats the program knows: the picture
// view reads them, and beside a photo they are files that go with it.
const std::vector<std::string>& raw_extensions();

// The names in a folder that go with the file own_name there and are renamed with it: the same stem
// (base name) without regard to ASCII letter case, and a RAW, video (.mov, .mp4) or .aae extension;
// beside a RAW file also the camera's JPEG or HEIF of the same shot; and the sidecars stem.xmp and
// stem.ext.xmp of the file and of each of these. Sorted by name; own_name is not among them.
std::vector<std::string> companions_in(const std::vector<std::string>& names, const std::string& own_name);

// companions_in for a photo's path, with its folder listed through fs; paths in the photo's folder.
std::vector<std::string> companions_of(FileSystem& fs, const std::string& photo);

// The paths without the RAW files whose camera picture of the same shot (JPEG or HEIF, same folder
// and stem, letter case aside) is among them: such a RAW file goes with its picture.
std::vector<std::string> one_entry_a_shot(const std::vector<std::string>& paths);

// Whether a group renamed to new_names, all under `stem` (in a folder that holds `names` now, the
// group's old names among them), would share a shot with a file that is not theirs: a file under the
// stem that companions_in would put in one group with one of them. Such a stem counts as taken.
bool would_join_another_shot(const std::vector<std::string>& names, const std::vector<std::string>& old_names,
                             const std::string& stem, const std::vector<std::string>& new_names);

}  // namespace core
