// SPDX-License-Identifier: GPL-3.0-or-later
// The listings of the folders the window works in, each read once, off the main loop, and kept true
// afterwards from what the program renames and from what a watch on the folder sees other programs
// do; so that an Enter in a camera folder of 9,999 photos looks up the files that go with a photo
// without reading the folder again.
//
// A listing only decides which files go with a photo and under which names another shot stands: the
// checks of the rename itself (that a name is free, the rename that never replaces) ask the drive,
// so a listing behind the drive by a moment can never make a rename replace a file.
//
// Threads: one of its own reads the folders, one at a time, through the file system it stands in
// front of; everything else is called from the main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FileSystem.h"

namespace core {

class FolderListings : public FileSystem {
public:
    explicit FolderListings(FileSystem& inner);
    // Returns at once: a reading under way (a drive that stopped answering) is let go, and ends by
    // itself, telling no one.
    ~FolderListings() override;
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

    // Called on the reading thread each time a folder has been read, so that the main loop can look
    // again; it must be safe to call from any thread. Nothing is called once this returns.
    void when_listed(std::function<void()> notify);

    // Reads ahead the folders not held yet, most wanted first, and forgets the others, whose watch
    // ends with them.
    void list_ahead(const std::vector<std::string>& folders) override;
    ListingState listing_state(const std::string& folder) override;
    // A folder held: its names as they stand, sorted, once its reading is done. Any other folder, or
    // one that could not be read: read now, as the file system behind does.
    std::vector<std::string> list_folder(const std::string& folder) override;
    void entry_changed(const std::string& path, EntryChange change) override;

    // What the program itself changes is written into the listings.
    RenameResult rename_no_replace(const std::string& from, const std::string& to) override;
    void write_file(const std::string& path, std::string_view content) override;
    bool remove_extra_link(const std::string& extra, const std::string& kept) override;
    bool remove_reservation(const std::string& path) override;

    bool exists(const std::string& path) override { return m_inner.exists(path); }
    bool same_file(const std::string& a, const std::string& b) override { return m_inner.same_file(a, b); }
    std::string read_file(const std::string& path) override { return m_inner.read_file(path); }
    std::string to_filename_encoding(const std::string& path) override { return m_inner.to_filename_encoding(path); }
    int sync_folder(const std::string& path) override { return m_inner.sync_folder(path); }
    void wait_until_durable() override { m_inner.wait_until_durable(); }
    std::optional<FileIdentity> identify(const std::string& path) override { return m_inner.identify(path); }

private:
    void note(const std::string& path, bool present);

    FileSystem& m_inner;
    // What the reading thread shares with the main loop; it keeps it as long as it runs.
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;  // started by the first folder to read
};

}  // namespace core
