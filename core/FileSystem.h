// SPDX-License-Identifier: GPL-3.0-or-later
// The renaming core's one door to the operating system, so that tests can put faults in its way.
#pragma once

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
};

}  // namespace core
