// SPDX-License-Identifier: GPL-3.0-or-later
// Renaming a photo in its own folder to the name the user typed, alone or with the files that go with
// it, never over another entry; and moving a recorded rename's files back (undo) or forth again
// (redo). A photo alone is a group of one. Every step on disk goes through the FileSystem given, and
// the whole plan, each file with what identifies it, is written to a RenameRecord before the first
// file moves, so that a rename cut short can be put right as a whole.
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

// One file of a rename: its move, and what the file was when the move was planned, so that a later
// undo or redo moves that very file and no other that has taken its name since.
struct FileMove {
    Move move;
    FileIdentity identity;
    friend bool operator==(const FileMove&, const FileMove&) = default;
};

enum class TransactionKind { Rename, Undo, Redo };

// A user-level rename, undo or redo as it is written down before it touches the disk.
struct RenamePlan {
    TransactionKind kind = TransactionKind::Rename;
    long of = 0;                  // the rename an undo or redo is about
    std::string stem;             // the folder and stem every new name starts with, letter case aside
    std::vector<FileMove> moves;  // in the order they are made
    std::string name = {};        // a rename's name as the user typed it, for offering it again; may be empty
};

// Where renames are written down.
class RenameRecord {
public:
    virtual ~RenameRecord() = default;
    // Writes the plan down and returns once it is on disk; its number, 0 when it is not recorded.
    virtual long begin(const RenamePlan& plan) = 0;
    // How it ended: which of the plan's moves stand (those files have their new names).
    virtual void end(long id, const std::vector<bool>& standing) = 0;
    // The rename `of` could not be taken back; it is offered no more.
    virtual void pass_over(long of) = 0;
};

// For renames nobody writes down.
class NoRecord : public RenameRecord {
public:
    long begin(const RenamePlan&) override { return 0; }
    void end(long, const std::vector<bool>&) override {}
    void pass_over(long) override {}
};

// A file that could get neither its new name nor its old one back: where it should be (from) and
// where it is now (to).
struct Stranded {
    Move move;
    int error = 0;
};

enum class StepOutcome {
    Renamed,                     // the photo and its files have their new names
    RenamedUnderConvertedNames,  // the same, reached only through the file-name encoding
    Refused,                     // nothing changed: a "/" typed, the system said no, or no name free
    Clash,                       // nothing changed: two files of the group would take one name
    Split,                       // a file failed and not every file could get its old name back
};

struct RenameStepResult {
    StepOutcome outcome = StepOutcome::Refused;
    std::string target;           // the photo's new path, as typed, when renamed
    std::vector<FileMove> moves;  // the files that have their new names (photo first when renamed)
    int error = 0;                // errno when refused
    std::vector<std::string> clash;  // Clash: the two files, then the one name both would take
    std::vector<Stranded> stranded;  // Split: every file not under its old name nor its new one
    long record_id = 0;              // the rename's number in the record, 0 without one
};

// The new path: the photo's folder + prefix + name + suffix, "_counter" when counter > 0, + extension.
std::string target_path(const std::string& photo, const TypedName& typed, int counter);

// Renames the photo, with the files that go with it (paths in its folder; none for a photo alone):
// each gets the photo's new stem and keeps the rest of its name (kept_after_stem), a photo's own
// stem.ext.xmp following the extension typed. One counter for all, the lowest at which every new
// name is free, 0 first; a name taken by any entry, or only by letter case on a drive that ignores
// it, counts up, while a new spelling of a file's own name goes through a temporary name. With
// keep_shots_apart, a stem under which a file of another shot would join the group counts as taken
// too. Before the first file moves, every new name is known to differ from the others (letter case
// aside) and to be free, and the plan is in the record. All or nothing: when one file cannot be
// renamed, those renamed already get their old names back.
// typed_name, when given, is written down with the plan as the name the user typed.
RenameStepResult rename_group(FileSystem& fs, RenameRecord& record, const std::string& photo,
                              const std::vector<std::string>& companions, const TypedName& typed, bool keep_shots_apart,
                              const std::string& typed_name = {});

enum class ReplayOutcome {
    Done,         // every file moved
    Missing,      // nothing moved: a file is not where it should be
    FileChanged,  // nothing moved: a file under the name is not the one recorded
    NameTaken,    // nothing moved: another entry has a name a file must take
    Failed,       // nothing moved: the system refused a move, and the files made went back
    Split,        // a move failed and not every file could get back: see stranded
};

struct ReplayResult {
    ReplayOutcome outcome = ReplayOutcome::Done;
    Move at_stake;  // the move that could not be made
    int error = 0;  // errno when Failed
    std::vector<Stranded> stranded;
    std::vector<bool> standing;  // Split: which moves were made and stay
    long record_id = 0;
};

// Moves the files of a recorded rename as `moves` say (back for an undo, forth for a redo), all or
// none: nothing moves unless every file is still the one recorded and every name it goes to is
// free (or only another spelling of its own); a move that fails sends the others back.
ReplayResult replay(FileSystem& fs, RenameRecord& record, const RenamePlan& plan);

// What one file's move came to.
struct FileMoveResult {
    RenameResult result;
    Move made;               // the names the system was given, when renamed
    bool converted = false;  // made only under the names in the file-name encoding
    std::string left_at;     // a new spelling failed half way: where the file is now
};

// Moves one file to a name checked to be free: a new spelling of its own name through a temporary
// name, a name the system refuses as typed tried once more in the system's file-name encoding.
FileMoveResult move_file(FileSystem& fs, const std::string& from, const std::string& to);

// Whether a path names a file that a new spelling has stepped aside for a moment.
bool is_temporary_name(const std::string& path);

}  // namespace core
