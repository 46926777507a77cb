// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderListings.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "Paths.h"

namespace core {

namespace {

struct Listing {
    enum class State { Queued, Reading, Ready };
    State state = State::Queued;
    long serial = 0;                 // tells this request's reading from that of one forgotten since
    std::uint64_t version = 0;       // of the names, once Ready; numbered across all listings
    std::vector<std::string> names;  // sorted, once Ready
    // What changed while the reading was queued or under way, in order: written over what it read,
    // each change setting one name's presence, it leaves the names as the last change said.
    std::vector<std::pair<std::string, bool>> changes;

    // Sets one name's presence; true when that changed the names.
    bool set(const std::string& name, bool present) {
        if (state != State::Ready) {
            changes.emplace_back(name, present);
            return false;
        }
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        const bool held = at != names.end() && *at == name;
        if (present && !held) names.insert(at, name);
        if (!present && held) names.erase(at);
        return present != held;
    }
};

}  // namespace

struct FolderListings::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Listing> listings;         // the folders held, by path
    std::deque<std::pair<std::string, long>> queue;  // folders to read, with their request's serial
    long serial = 0;
    std::uint64_t versions = 0;  // the last version given to a listing
    bool reading = false;
    bool stopping = false;
    std::function<void()> notify;

    // Reads the queue until told to stop.
    void run(FileSystem& fs) {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            const auto [folder, wanted] = queue.front();
            queue.pop_front();
            const auto listing = listings.find(folder);
            if (listing == listings.end() || listing->second.serial != wanted) continue;
            listing->second.state = Listing::State::Reading;
            reading = true;
            lock.unlock();
            std::vector<std::string> names = fs.list_folder(folder);
            std::sort(names.begin(), names.end());
            lock.lock();
            reading = false;
            if (stopping) return;
            store(folder, wanted, std::move(names));
            changed.notify_all();
            // Under the lock, so that when_listed(nullptr) means no call comes after it.
            if (notify) notify();
        }
    }

    void store(const std::string& folder, long wanted, std::vector<std::string> names) {
        const auto listing = listings.find(folder);
        if (listing == listings.end() || listing->second.serial != wanted) return;
        // A folder that could not be read (its photo's own folder is never empty) is not kept: it is
        // read again each time it is asked for, as it was before it was held.
        if (names.empty()) {
            listings.erase(listing);
            return;
        }
        Listing& held = listing->second;
        held.names = std::move(names);
        held.state = Listing::State::Ready;
        for (const auto& [name, present] : held.changes) held.set(name, present);
        held.changes.clear();
        held.version = ++versions;
    }
};

FolderListings::FolderListings(FileSystem& inner) : m_inner(inner), m_shared(std::make_shared<Shared>()) {}

FolderListings::~FolderListings() {
    bool stuck = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->notify = nullptr;
        stuck = m_shared->reading;
    }
    m_shared->changed.notify_all();
    if (!m_thread.joinable()) return;
    if (stuck)
        m_thread.detach();
    else
        m_thread.join();
}

void FolderListings::when_listed(std::function<void()> notify) {
    const std::lock_guard lock(m_shared->mutex);
    m_shared->notify = std::move(notify);
}

void FolderListings::list_ahead(const std::vector<std::string>& folders) {
    {
        const std::lock_guard lock(m_shared->mutex);
        Shared& shared = *m_shared;
        std::erase_if(shared.listings, [&](const auto& listing) {
            return std::find(folders.begin(), folders.end(), listing.first) == folders.end();
        });
        bool queued = false;
        for (const std::string& folder : folders) {
            if (shared.listings.count(folder)) continue;
            shared.listings[folder].serial = ++shared.serial;
            shared.queue.emplace_back(folder, shared.serial);
            queued = true;
        }
        if (!queued) return;
        if (!m_thread.joinable()) m_thread = std::thread([shared = m_shared, &inner = m_inner] { shared->run(inner); });
    }
    m_shared->changed.notify_all();
}

FileSystem::ListingState FolderListings::listing_state(const std::string& folder) {
    const std::lock_guard lock(m_shared->mutex);
    const auto listing = m_shared->listings.find(folder);
    if (listing == m_shared->listings.end()) return {};
    return {listing->second.state == Listing::State::Ready, listing->second.version};
}

std::vector<std::string> FolderListings::list_folder(const std::string& folder) {
    {
        std::unique_lock lock(m_shared->mutex);
        auto& listings = m_shared->listings;
        m_shared->changed.wait(lock, [&] {
            const auto listing = listings.find(folder);
            return listing == listings.end() || listing->second.state == Listing::State::Ready;
        });
        const auto listing = listings.find(folder);
        if (listing != listings.end()) return listing->second.names;
    }
    return m_inner.list_folder(folder);
}

void FolderListings::note(const std::string& path, bool present) {
    const std::string folder = folder_part(path);
    const std::lock_guard lock(m_shared->mutex);
    const auto listing = m_shared->listings.find(folder);
    if (listing != m_shared->listings.end() && listing->second.set(path.substr(folder.size()), present))
        listing->second.version = ++m_shared->versions;
}

void FolderListings::entry_changed(const std::string& path, EntryChange change) {
    if (change != EntryChange::Written) return note(path, change == EntryChange::Appeared);
    // The names stand, but what goes with a photo may be read from the files themselves.
    const std::lock_guard lock(m_shared->mutex);
    const auto listing = m_shared->listings.find(folder_part(path));
    if (listing != m_shared->listings.end() && listing->second.state == Listing::State::Ready)
        listing->second.version = ++m_shared->versions;
}

RenameResult FolderListings::rename_no_replace(const std::string& from, const std::string& to) {
    const RenameResult result = m_inner.rename_no_replace(from, to);
    if (result.outcome == RenameOutcome::Renamed) {
        note(from, false);
        note(to, true);
    }
    return result;
}

void FolderListings::write_file(const std::string& path, std::string_view content) {
    m_inner.write_file(path, content);
    note(path, true);
}

bool FolderListings::remove_extra_link(const std::string& extra, const std::string& kept) {
    const bool removed = m_inner.remove_extra_link(extra, kept);
    if (removed) note(extra, false);
    return removed;
}

bool FolderListings::remove_reservation(const std::string& path) {
    const bool removed = m_inner.remove_reservation(path);
    if (removed) note(path, false);
    return removed;
}

}  // namespace core
