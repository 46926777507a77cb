// SPDX-License-Identifier: GPL-3.0-or-later
// The real file system, through POSIX calls.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "FileSystem.h"

namespace core {

class PosixFileSystem : public FileSystem {
public:
    // spare_folder keeps the copy of a list being rewritten in place; "" for the journal's folder.
    explicit PosixFileSystem(std::string spare_folder = "") : m_spare_folder(std::move(spare_folder)) {}

    bool exists(const std::string& path) override;
    // renameat2 with RENAME_NOREPLACE; where a drive lacks it, link + unlink; where hard links
    // are refused too, the new name reserved with an exclusive create, then a rename onto it, and
    // from then on in that folder at once.
    RenameResult rename_no_replace(const std::string& from, const std::string& to) override;
    // Decided by the inode and, for drivers that give each spelling its own, by the folder listing.
    bool same_file(const std::string& a, const std::string& b) override;
    // Only a regular file: a folder, a pipe or a device is refused.
    std::string read_file(const std::string& path) override;
    // A temporary file in the same folder, flushed to disk, then renamed over the old one, whose
    // mode it keeps; on failure the old file is untouched and the temporary one removed. A symbolic
    // link keeps working: the file it leads to is the one replaced. A file with other hard links, or
    // in a folder the user may not write to, is rewritten in place once the new content is flushed
    // to a copy in the spare folder, which stays there, named in the message, if the rewrite fails.
    void write_file(const std::string& path, std::string_view content) override;
    std::vector<std::string> list_folder(const std::string& folder) override;
    // File names are bytes here and the program's texts are UTF-8 already.
    std::string to_filename_encoding(const std::string& path) override { return path; }
    // fsync on the folder that holds path.
    int sync_folder(const std::string& path) override;
    std::optional<FileIdentity> identify(const std::string& path) override;
    bool remove_extra_link(const std::string& extra, const std::string& kept) override;
    bool remove_reservation(const std::string& path) override;

private:
    // Whether the drive holding the folder keeps a file's inode number for as long as the file lives.
    static bool inodes_last(const std::string& folder);
    void rewrite_in_place(const std::string& path, std::string_view content, const std::string& what);

    std::string m_spare_folder;
    // Folders whose drive has shown that it offers neither the no-replace rename nor hard links:
    // their renames reserve the new name at once.
    std::set<std::string> m_reserving_folders;
};

}  // namespace core
