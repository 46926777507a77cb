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
