// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming one photo in its own folder to the name the user typed, never over another entry. Every
// step on disk goes through the FileSystem it is given, so whatever wraps that sees each one.
#pragma once

#include <string>
#include <vector>

#include "FileSystem.h"

namespace core {

// What the user typed for one photo, read from the window once per Enter.
struct TypedName {
    std::string prefix, name, suffix, extension;
};

// One file's name before and after, as the file system was asked for them.
struct Move {
    std::string from, to;
    friend bool operator==(const Move&, const Move&) = default;
};

enum class StepOutcome {
    Renamed,                     // the photo has its new name
    RenamedUnderConvertedNames,  // the same, reached only through the file-name encoding
    Refused,                     // nothing changed: a "/" in what was typed, or the system said no
};

struct RenameStepResult {
    StepOutcome outcome = StepOutcome::Refused;
    std::string target;       // the photo's new path, as typed, when renamed
    std::vector<Move> moves;  // every file that changed its name, in the order they did
    int error = 0;            // errno when refused
};

// The new path: the photo's folder + prefix + name + suffix, "_counter" when counter > 0, + extension.
std::string target_path(const std::string& photo, const TypedName& typed, int counter);

// Renames the photo to its target path with the lowest free counter, 0 first. A name taken by any
// entry, or only by letter case on a drive that ignores it, counts up; a new spelling of the photo's
// own name goes through a temporary name. std::system_error when a photo could not get its old
// name back after a failed new spelling (the message says where it is).
RenameStepResult rename_step(FileSystem& fs, const std::string& photo, const TypedName& typed);

// Extensions (lower case, with the dot) of the camera RAW formats the program knows: the picture
// view reads them, and beside a photo they are files that go with it.
const std::vector<std::string>& raw_extensions();

// The files that go with a photo and are renamed with it: in its folder, with the same stem (base
// name) without regard to ASCII letter case, and a RAW, video (.mov, .mp4) or .aae extension;
// beside a RAW photo also the camera's JPEG or HEIF of the same shot; and the sidecars stem.xmp and
// stem.ext.xmp of the photo and of each of these. Sorted by name; the photo itself is not among them.
std::vector<std::string> companions_of(FileSystem& fs, const std::string& photo);

// rename_step for a photo with the files that go with it (paths in its folder with its stem): each
// gets the photo's new stem and keeps the rest of its name, a photo's own stem.ext.xmp following
// the extension typed. One counter for all, the lowest at which every new name is free; every
// single-rename rule holds for each file. All or nothing: when one file cannot be renamed, those
// renamed already get their old names back and the result is Refused. moves lists the photo first.
// std::system_error when a file could not get its old name back (the message says where it is).
RenameStepResult rename_group_step(FileSystem& fs, const std::string& photo, const std::vector<std::string>& companions,
                                   const TypedName& typed);

// Gives a photo a new spelling of its own name on a drive that ignores letter case: it steps aside
// under an unused name in its folder, then takes the new one. Taken or Failed leave it as it was;
// std::system_error when it could not get its old name back.
RenameResult rename_through_temporary(FileSystem& fs, const std::string& from, const std::string& to);
// Whether a path names a file rename_through_temporary has stepped aside for a moment.
bool is_temporary_name(const std::string& path);

// Takes a move back: the file gets its old name again, never over another entry. Taken when
// another file has that name now.
RenameResult take_back(FileSystem& fs, const Move& move);

}  // namespace core
