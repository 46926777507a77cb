// SPDX-License-Identifier: GPL-3.0-or-later
// The renaming core's one door to the files it renames and the lists it reads and writes, so that
// tests can put faults in its way. The journal's own file and folder are written directly (Journal).
//
// Threads: every call comes from the main loop, except sync_folder, which the background flush of
// DurableFileSystem makes from a thread of its own, and list_folder, which FolderListings makes from
// one of its own; an implementation keeps those two calls safe to make beside the others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

enum class RenameOutcome {
    Renamed,  // the file now has the new name
    Taken,    // something already has the new name; nothing changed
    Failed,   // the system refused; nothing changed
};

struct RenameResult {
    RenameOutcome outcome;
    int error = 0;  // errno when Failed
};

// What tells one file from another without reading it. Inode numbers that do not last (memory
// cards, FUSE and network drives hand out new ones after a remount, some even per spelling) are
// kept as 0 and never compared; a size of -1 means nothing is known (a record older than identities).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modified_ns = 0;

    bool known() const { return size >= 0; }
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a watch on a folder saw another program do to an entry in it.
enum class EntryChange {
    Appeared,
    Went,
    Written,  // its content: a file being copied in, say, is written after it appears
};

// True when `now` may well be the file `recorded` describes: the same size, and the same inode and
// modification time where the drive is the same and keeps its inode numbers; elsewhere a modification
// time within a memory card's precision. An unknown record matches anything.
bool may_be_same_file(const FileIdentity& recorded, const FileIdentity& now);

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // True when any directory entry has this name: file, folder, or a symbolic link even when dangling.
    virtual bool exists(const std::string& path) = 0;
    // Renames within one folder without ever replacing an existing entry.
    virtual RenameResult rename_no_replace(const std::string& from, const std::string& to) = 0;
    // True when b is only another spelling of a's own entry, as on a drive that ignores letter case;
    // false when b has an entry of its own (another file, or a hard link to the same one).
    virtual bool same_file(const std::string& a, const std::string& b) = 0;
    // The whole file; std::system_error when it cannot be read.
    virtual std::string read_file(const std::string& path) = 0;
    // Replaces the file's content in one step: either the old content or the new one survives.
    // std::system_error when it cannot be written.
    virtual void write_file(const std::string& path, std::string_view content) = 0;
    // The names of the entries in the folder (its path ending with "/"), "." and ".." left out; none
    // when it cannot be read. A file system that cannot list says there is nothing beside a photo.
    virtual std::vector<std::string> list_folder(const std::string& /*folder*/) { return {}; }
    // The path in the system's file-name encoding.
    virtual std::string to_filename_encoding(const std::string& path) = 0;
    // Makes the folder's entry for path durable, so that a rename survives a power cut or a pulled
    // card; 0, or errno when the system could not.
    virtual int sync_folder(const std::string& /*path*/) { return 0; }
    // Returns once every rename made through this file system is on disk.
    virtual void wait_until_durable() {}

    // What the entry itself is (a symbolic link is not followed); nothing when there is no entry. A
    // file system that cannot tell says it knows nothing of an entry that exists.
    virtual std::optional<FileIdentity> identify(const std::string& path) {
        return exists(path) ? std::optional<FileIdentity>(FileIdentity{}) : std::nullopt;
    }
    // Takes the name `extra` away when it is a second hard link of `kept`'s file, as a rename by link
    // and unlink cut short between the two leaves it; false when it is not, or cannot be removed.
    virtual bool remove_extra_link(const std::string& /*extra*/, const std::string& /*kept*/) { return false; }
    // Removes the empty regular file that reserved a name for a rename cut short (on drives where a
    // rename reserves its new name first); false, and nothing removed, for anything else.
    virtual bool remove_reservation(const std::string& /*path*/) { return false; }

    // The folders (paths ending with "/") whose listings are wanted from now on: a file system that
    // keeps listings reads these ahead, off the main loop, and forgets every other.
    virtual void list_ahead(const std::vector<std::string>& /*folders*/) {}
    // Where the folder's listing stands: not ready while list_folder would wait for a reading of it
    // under way in the background; once ready, a version that changes whenever what list_folder
    // answers does, or 0 when the folder is read afresh at every call.
    struct ListingState {
        bool ready = true;
        std::uint64_t version = 0;
    };
    virtual ListingState listing_state(const std::string& /*folder*/) { return {}; }
    // What a watch on the folder saw another program do to the entry at path.
    virtual void entry_changed(const std::string& /*path*/, EntryChange /*change*/) {}
};

}  // namespace core
