// SPDX-License-Identifier: GPL-3.0-or-later
#include "DurableFileSystem.h"

#include <algorithm>

#include "Paths.h"

namespace core {

// Stops the thread once its list is empty. m_stopping is set under the mutex so that run cannot
// test it, miss the change and then sleep through the notification.
BackgroundSync::~BackgroundSync() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void BackgroundSync::request(const std::string& path) {
    {
        const std::lock_guard lock(m_mutex);
        // One flush covers a whole folder, so a second path in it adds nothing. A folder being
        // flushed has already left m_pending, so a rename made meanwhile queues it again.
        const bool asked = std::any_of(m_pending.begin(), m_pending.end(), [&](const std::string& other) {
            return folder_part(other) == folder_part(path);
        });
        if (!asked) m_pending.push_back(path);
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

void BackgroundSync::wait() {
    std::unique_lock lock(m_mutex);
    // An empty list is not enough: run takes a path out before flushing it, and m_busy covers that
    // time.
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_busy; });
}

void BackgroundSync::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        // What was asked is flushed before the thread ends.
        if (m_pending.empty()) return;
        const std::string path = m_pending.front();
        m_pending.erase(m_pending.begin());
        m_busy = true;
        // Unlocked for the slow flush, so that request need not wait for the disk.
        lock.unlock();
        (void)m_fs.sync_folder(path);
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

RenameResult DurableFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
    const RenameResult result = m_inner.rename_no_replace(from, to);
    if (result.outcome == RenameOutcome::Renamed) m_sync.request(to);
    return result;
}

void DurableFileSystem::wait_until_durable() {
    // Folders first, then the end lines that Journal::end left unsynced.
    m_sync.wait();
    m_journal.flush();
}

}  // namespace core
