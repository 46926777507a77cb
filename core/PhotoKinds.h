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

// What identifies the shot a file belongs to, as the file itself records it: the content identifier
// a phone writes into both the picture and the video of a live photo. The program reads it from the
// files (picture/ShotIdentifiersInFiles.h); tests give their own.
class ShotIdentifiers {
public:
    virtual ~ShotIdentifiers() = default;
    // The identifier the file at `path` records; empty when it records none or cannot be read.
    virtual std::string identifier_of(const std::string& path) = 0;
};

// Extensions (lower case, with the dot) of the camera RAW formats the program knows: the picture
// view reads them, and beside a photo they are files that go with it.
const std::vector<std::string>& raw_extensions();

// Whether the name is a video's (.mov, .mp4), letter case aside.
bool is_video(std::string_view name);

// The names in a folder that go with the file own_name there and are renamed with it:
// - files of the same stem (base name, or the shot a phone's name says, as for Pixel's
//   PXL_1.RAW-01.COVER.jpg and PXL_1.RAW-02.ORIGINAL.dng), without regard to ASCII letter case, with
//   a RAW, video (.mov, .mp4) or .aae extension; beside a RAW file also the camera's JPEG or HEIF of
//   the same shot; and the .THM thumbnail a camera writes, when a RAW file or a video is among them;
// - a live photo's video under another name (IMG_1.HEIC with IMG_1_HEVC.MOV): a video no picture of
//   its own stem claims, whose stem and the picture's begin alike, one followed in the other by a
//   character that is no letter or digit, and which records the picture's shot identifier. Only
//   such videos and, when there are any, the picture are read, through `identifiers` (none: names
//   alone decide), at `folder` + name;
// - the sidecars stem.xmp and stem.ext.xmp of the file and of each of these.
// Sorted by name; own_name is not among them.
std::vector<std::string> companions_in(const std::vector<std::string>& names, const std::string& own_name,
                                       ShotIdentifiers* identifiers = nullptr, const std::string& folder = {});

// companions_in for a photo's path, with its folder listed through fs; paths in the photo's folder.
std::vector<std::string> companions_of(FileSystem& fs, const std::string& photo,
                                       ShotIdentifiers* identifiers = nullptr);

// What a companion keeps of its name when the photo own_name takes a new stem: what follows the
// photo's stem when the companion's name begins with it (IMG_1.CR2.xmp beside IMG_1.JPG: .CR2.xmp),
// otherwise what follows its own (IMG_1_HEVC.MOV: .MOV; its sidecar IMG_1_HEVC.MOV.xmp: .MOV.xmp), so
// that the files of a shot come to share the new stem.
std::string kept_after_stem(const std::string& own_name, const std::string& companion);

// The paths without the RAW files whose camera picture of the same shot (JPEG or HEIF, same folder
// and stem, letter case aside) is among them: such a RAW file goes with its picture.
std::vector<std::string> one_entry_a_shot(const std::vector<std::string>& paths);

// Whether a group renamed to new_names, all under `stem` (in a folder that holds `names` now, the
// group's old names among them), would share a shot with a file that is not theirs: a file under the
// stem that companions_in would put in one group with one of them by their names. Such a stem counts
// as taken.
bool would_join_another_shot(const std::vector<std::string>& names, const std::vector<std::string>& old_names,
                             const std::string& stem, const std::vector<std::string>& new_names);

}  // namespace core
