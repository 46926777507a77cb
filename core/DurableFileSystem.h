// SPDX-License-Identifier: GPL-3.0-or-later
// Renames that survive a power cut or a pulled card, without making the user wait for the disk: each
// renamed file's folder is flushed on a thread of its own, and "Done:)" and quitting wait until every
// new name, and the journal, are on disk.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FileSystem.h"
#include "Journal.h"

namespace core {

// Flushes folders on a thread of its own: on a memory card that takes longer than a frame, and the
// next photo should not wait for it.
class BackgroundSync {
public:
    explicit BackgroundSync(FileSystem& fs) : m_fs(fs) {}
    // Waits for every folder asked for.
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Flushes the folder that holds path, soon.
    void request(const std::string& path);
    // Returns once every folder asked for so far is flushed.
    void wait();

private:
    void run();

    FileSystem& m_fs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_pending;  // a path in each folder to flush
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;  // started with the first request
};

// A FileSystem that has the folder of each renamed file flushed behind the user's back.
class DurableFileSystem : public FileSystem {
public:
    DurableFileSystem(FileSystem& inner, Journal& journal) : m_inner(inner), m_journal(journal), m_sync(inner) {}

    bool exists(const std::string& path) override { return m_inner.exists(path); }
    RenameResult rename_no_replace(const std::string& from, const std::string& to) override;
    bool same_file(const std::string& a, const std::string& b) override { return m_inner.same_file(a, b); }
    std::string read_file(const std::string& path) override { return m_inner.read_file(path); }
    void write_file(const std::string& path, std::string_view content) override { m_inner.write_file(path, content); }
    std::string to_filename_encoding(const std::string& path) override { return m_inner.to_filename_encoding(path); }
    std::vector<std::string> list_folder(const std::string& folder) override { return m_inner.list_folder(folder); }
    int sync_folder(const std::string& path) override { return m_inner.sync_folder(path); }
    std::optional<FileIdentity> identify(const std::string& path) override { return m_inner.identify(path); }
    bool remove_extra_link(const std::string& extra, const std::string& kept) override {
        return m_inner.remove_extra_link(extra, kept);
    }
    bool remove_reservation(const std::string& path) override { return m_inner.remove_reservation(path); }
    void list_ahead(const std::vector<std::string>& folders) override { m_inner.list_ahead(folders); }
    ListingState listing_state(const std::string& folder) override { return m_inner.listing_state(folder); }
    void entry_changed(const std::string& path, EntryChange change) override { m_inner.entry_changed(path, change); }
    // The folders flushed, and the journal with them.
    void wait_until_durable() override;

private:
    FileSystem& m_inner;
    Journal& m_journal;
    BackgroundSync m_sync;
};

}  // namespace core
