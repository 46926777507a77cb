// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureReader.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "JpegTopLeft.h"
#include "PngReducer.h"

namespace ui {

namespace {

std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// Decoding gives way to the main loop: a key typed or a picture to paint must not wait behind it
// when both cores are busy reading.
void give_way_to_the_main_loop() { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5); }

// libjpeg holds all of a progressive JPEG's coefficients while it reads it, whatever size it is read
// at: 72 MB for a 24 MP photo, 144 MB without colour subsampling. Past this, such files are read one
// at a time, so that the workers never hold two.
constexpr std::int64_t kLargeCoefficientBytes = 32 << 20;

// PNGs reduced row by row as they are read, JPEGs at natural size read in part, the rest by the photo decoder.
DecodedPicture read_picture(const std::string& path, const std::string& reader, const Fit& fit,
                            GCancellable* cancellable, std::int64_t max_pixels) {
    if (reader == "png") {
        if (std::optional<DecodedPicture> reduced = read_png_reduced(path, fit, cancellable, max_pixels))
            return *std::move(reduced);
    }
    if (reader == "jpeg") {
        if (std::optional<DecodedPicture> part = read_jpeg_top_left(path, fit, cancellable, max_pixels))
            return *std::move(part);
    }
    return decode_picture(path, reader, fit, cancellable, max_pixels);
}

}  // namespace

std::optional<FileStamp> stamp_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileStamp{info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

std::unique_lock<std::timed_mutex> Turns::wait(GCancellable* cancellable) {
    std::unique_lock turn(m_turn, std::defer_lock);
    while (!turn.try_lock_for(std::chrono::milliseconds(10)))
        if (g_cancellable_is_cancelled(cancellable)) break;
    return turn;
}

Decoders standard_decoders() {
    static Turns large_progressive_jpegs;
    return {[](const std::string& path, const std::string& reader, const Fit& fit, GCancellable* cancellable,
               std::int64_t max_pixels) {
                if (reader != "jpeg" || progressive_jpeg_coefficient_bytes(path) <= kLargeCoefficientBytes)
                    return read_picture(path, reader, fit, cancellable, max_pixels);
                const std::unique_lock turn = large_progressive_jpegs.wait(cancellable);
                if (!turn) return DecodedPicture{};
                DecodedPicture picture = read_picture(path, reader, fit, cancellable, max_pixels);
                // glibc would keep what libjpeg freed in this thread's own heap, resident, tens of
                // megabytes: it goes back to the system before the next one's turn comes.
                ::malloc_trim(0);
                return picture;
            },
            [](const std::string& path, const std::string& reader) { return read_embedded_preview(path, reader); }};
}

PictureReader::PictureReader(std::function<void()> notify) : m_notify(std::move(notify)) {}

PictureReader::~PictureReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (const Busy& busy : m_busy) g_cancellable_cancel(busy.cancel);
    }
    m_work_changed.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void PictureReader::want(std::vector<Job> jobs, const Fit& fit) {
    {
        std::lock_guard lock(m_mutex);
        if (jobs == m_wanted && fit == m_fit) return;
        if (m_threads.empty() && jobs.empty()) return;
        for (const Busy& busy : m_busy) {
            const bool still_wanted = busy.fit == fit && std::any_of(jobs.begin(), jobs.end(),
                                                                     [&](const Job& j) { return j.path == busy.path; });
            if (!still_wanted) g_cancellable_cancel(busy.cancel);
        }
        m_wanted = std::move(jobs);
        m_fit = fit;
        ++m_orders;
        while (m_threads.size() < kWorkers) m_threads.emplace_back(&PictureReader::run, this);
    }
    m_work_changed.notify_all();
}

std::optional<DecodedPicture> PictureReader::take(const std::string& path, const Fit& fit) {
    const std::optional<FileStamp> stamp = stamp_of(path);
    std::lock_guard lock(m_mutex);
    Entry* entry = entry_for(path, stamp);
    if (!entry || !covers(entry->picture, fit)) return std::nullopt;
    entry->last_used = ++m_clock;
    return entry->picture;
}

std::optional<DecodedPicture> PictureReader::preview(const std::string& path) {
    const std::optional<FileStamp> stamp = stamp_of(path);
    std::lock_guard lock(m_mutex);
    Entry* entry = entry_for(path, stamp);
    if (!entry || !entry->preview.pixels) return std::nullopt;
    return entry->preview;
}

std::exception_ptr PictureReader::failure(const std::string& path) {
    const std::optional<FileStamp> stamp = stamp_of(path);
    std::lock_guard lock(m_mutex);
    Entry* entry = entry_for(path, stamp);
    return entry ? entry->failure : nullptr;
}

void PictureReader::wait_until_idle() {
    std::unique_lock lock(m_mutex);
    m_work_done.wait(lock, [&] { return m_busy.empty() && !next_task(); });
}

PictureReader::Entry* PictureReader::entry_for(const std::string& path, const std::optional<FileStamp>& stamp) {
    for (Entry& entry : m_cache)
        if (entry.path == path && entry.stamp == stamp) return &entry;
    return nullptr;
}

PictureReader::Entry& PictureReader::entry_to_fill(const std::string& path, const std::optional<FileStamp>& stamp) {
    // What was read from an older version of the file is of no use any more.
    std::erase_if(m_cache, [&](const Entry& old) { return old.path == path && old.stamp != stamp; });
    Entry* entry = entry_for(path, stamp);
    if (!entry) {
        if (m_cache.size() >= kCapacity) {
            // A photo still wanted stays: dropped, it would only be read again, and a fast typist's
            // next photo would wait behind it. Among the rest the least recently used goes.
            const auto wanted = [&](const Entry& e) {
                return std::any_of(m_wanted.begin(), m_wanted.end(), [&](const Job& j) { return j.path == e.path; });
            };
            m_cache.erase(std::min_element(m_cache.begin(), m_cache.end(), [&](const Entry& a, const Entry& b) {
                const bool a_wanted = wanted(a);
                return a_wanted != wanted(b) ? !a_wanted : a.last_used < b.last_used;
            }));
        }
        entry = &m_cache.emplace_back();
        entry->path = path;
        entry->stamp = stamp;
    }
    entry->last_used = ++m_clock;
    return *entry;
}

bool PictureReader::done(const Job& job, const Entry* entry, const Fit& fit) const {
    if (!entry) return false;
    if (entry->failure) return true;
    if (!job.on_screen && entry->refused == fit) return true;
    return covers(entry->picture, fit);
}

bool PictureReader::busy_with(const std::string& path, bool preview) const {
    return std::any_of(m_busy.begin(), m_busy.end(),
                       [&](const Busy& b) { return b.path == path && b.preview == preview; });
}

std::optional<PictureReader::Task> PictureReader::next_task() {
    for (const Job& job : m_wanted) {
        const Entry* entry = entry_for(job.path, stamp_of(job.path));
        if (done(job, entry, m_fit)) continue;
        // The preview comes first, and beside a reading of the picture already under way: it is small.
        if (job.on_screen && !(entry && entry->preview_read) && !busy_with(job.path, true)) return Task{job, true};
        if (!busy_with(job.path, false)) return Task{job, false};
    }
    return std::nullopt;
}

void PictureReader::run() {
    give_way_to_the_main_loop();
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::optional<Task> task;
        m_work_changed.wait(lock, [&] { return m_stopping || (task = next_task()); });
        if (m_stopping) return;
        const std::optional<FileStamp> stamp = stamp_of(task->job.path);
        const Fit fit = m_fit;
        GCancellable* cancel = g_cancellable_new();
        m_busy.push_back({task->job.path, task->preview, fit, cancel});
        read(*task, stamp, fit, cancel, lock);
        std::erase_if(m_busy, [&](const Busy& b) { return b.cancel == cancel; });
        g_object_unref(cancel);
        m_work_done.notify_all();
        m_work_changed.notify_all();
    }
}

void PictureReader::read(const Task& task, const std::optional<FileStamp>& stamp, const Fit& fit, GCancellable* cancel,
                         std::unique_lock<std::mutex>& lock) {
    // Called and returns with the lock held; reads without it. A file that changed while it was
    // read may hold a mix of old and new, and a reading no longer wanted is of no use: neither is kept.
    const Job& job = task.job;
    lock.unlock();
    DecodedPicture picture;
    std::exception_ptr failure;
    try {
        picture = task.preview
                      ? m_decoders.preview(job.path, job.reader)
                      : m_decoders.picture(job.path, job.reader, fit, cancel, job.on_screen ? 0 : kMaxPixelsAhead);
    } catch (...) {
        // A preview only stands in: the picture itself says what is wrong with the file.
        if (!task.preview) failure = std::current_exception();
    }
    const bool unchanged = stamp_of(job.path) == stamp;
    lock.lock();
    if (!unchanged || g_cancellable_is_cancelled(cancel)) return;
    Entry& entry = entry_to_fill(job.path, stamp);
    if (task.preview) {
        entry.preview = std::move(picture);
        entry.preview_read = true;
        if (!entry.preview.pixels) return;
    } else if (failure) {
        entry.failure = failure;
    } else if (picture.pixels) {
        entry.picture = std::move(picture);
    } else if (!job.on_screen) {
        entry.refused = fit;
    } else {
        entry.failure = std::make_exception_ptr(std::runtime_error("The picture could not be read"));
    }
    lock.unlock();
    m_notify();
    lock.lock();
}

}  // namespace ui
