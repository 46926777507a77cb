#include "Prefetcher.h"

#include <glibmm/error.h>

#include <algorithm>
#include <exception>

namespace ui {

namespace {

std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

}  // namespace

std::optional<FileStamp> stamp_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

std::vector<std::string> neighbours_of(const core::PhotoList& list) {
    const int count = list.count();
    const int selected = list.ItemIndex();
    if (selected < 0 || count < 2) return {};
    const int next = (selected + 1) % count;
    const int previous = (selected + count - 1) % count;
    if (next == previous) return {list.get(next)};
    return {list.get(next), list.get(previous)};
}

Prefetcher::~Prefetcher() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (m_busy_cancel) g_cancellable_cancel(m_busy_cancel);
    }
    m_work_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void Prefetcher::want(std::vector<Job> jobs, const Fit& fit) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable() && jobs.empty()) return;
        if (jobs == m_wanted && fit == m_fit) return;
        const bool busy_still_wanted = fit == m_busy_fit && std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
                                           return j.path == m_busy_path;
                                       });
        if (m_busy_cancel && !busy_still_wanted) g_cancellable_cancel(m_busy_cancel);
        m_wanted = std::move(jobs);
        m_fit = fit;
        ++m_orders;
        m_idle = false;
        if (!m_thread.joinable()) m_thread = std::thread(&Prefetcher::run, this);
    }
    m_work_changed.notify_all();
}

std::optional<DecodedPicture> Prefetcher::take(const std::string& path, const Fit& fit) {
    const std::optional<FileStamp> stamp = stamp_of(path);
    if (!stamp) return std::nullopt;
    std::unique_lock lock(m_mutex);
    m_work_done.wait(lock, [&] { return !(m_busy_path == path && m_busy_stamp == *stamp && m_busy_fit == fit); });
    Entry* entry = usable(path, *stamp, fit);
    if (!entry) return std::nullopt;
    entry->last_used = ++m_clock;
    return entry->picture;
}

void Prefetcher::wait_until_idle() {
    std::unique_lock lock(m_mutex);
    m_work_done.wait(lock, [&] { return m_idle || !m_thread.joinable(); });
}

Prefetcher::Entry* Prefetcher::usable(const std::string& path, const FileStamp& stamp, const Fit& fit) {
    for (Entry& entry : m_cache) {
        if (entry.path != path || entry.stamp != stamp) continue;
        const Size natural = entry.picture.natural;
        if (decoded_covers(size_of(entry.picture.pixels), natural, fit.placed(natural))) return &entry;
    }
    return nullptr;
}

void Prefetcher::store(Entry entry) {
    std::erase_if(m_cache, [&](const Entry& old) { return old.path == entry.path; });
    entry.last_used = ++m_clock;
    m_cache.push_back(std::move(entry));
    if (m_cache.size() > kCapacity) {
        m_cache.erase(std::min_element(m_cache.begin(), m_cache.end(),
                                       [](const Entry& a, const Entry& b) { return a.last_used < b.last_used; }));
    }
}

void Prefetcher::run() {
    std::unique_lock lock(m_mutex);
    std::uint64_t seen = 0;
    for (;;) {
        m_work_changed.wait(lock, [&] { return m_stopping || m_orders != seen; });
        if (m_stopping) return;
        seen = m_orders;
        const std::vector<Job> wanted = m_wanted;
        const Fit fit = m_fit;
        for (const Job& job : wanted) {
            if (m_stopping || m_orders != seen) break;
            const std::optional<FileStamp> stamp = stamp_of(job.path);
            if (!stamp || usable(job.path, *stamp, fit)) continue;

            m_busy_path = job.path;
            m_busy_stamp = *stamp;
            m_busy_fit = fit;
            GCancellable* cancel = g_cancellable_new();
            m_busy_cancel = cancel;
            lock.unlock();

            DecodedPicture picture;
            try {
                picture = decode_picture(job.path, job.reader, fit, cancel, kMaxPixels);
            } catch (const Glib::Error&) {
                // A photo that cannot be read is read again when it is shown, which reports the failure.
            } catch (const std::exception&) {
            }
            // A file that changed while it was read may hold a mix of old and new; it is not kept.
            const bool unchanged = stamp_of(job.path) == stamp;

            lock.lock();
            if (picture.pixels && unchanged && !g_cancellable_is_cancelled(cancel))
                store({job.path, *stamp, std::move(picture), 0});
            m_busy_path.clear();
            m_busy_cancel = nullptr;
            g_object_unref(cancel);
            m_work_done.notify_all();
        }
        if (m_orders == seen) {
            m_idle = true;
            m_work_done.notify_all();
        }
    }
}

}  // namespace ui
