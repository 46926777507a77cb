// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureReader.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "JpegTopLeft.h"
#include "PhotoFile.h"
#include "PngReducer.h"
#include "ShotDetails.h"

namespace picture {

namespace {

// Decoding gives way to the main loop: a key typed or a picture to paint must not wait behind it
// when both cores are busy reading.
void give_way_to_the_main_loop() { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 5); }

// libjpeg holds all of a progressive JPEG's coefficients while it reads it, whatever size it is read
// at: 72 MB for a 24 MP photo, 144 MB without colour subsampling. Past this, such files are read one
// at a time, so that the workers never hold two.
constexpr std::int64_t kLargeCoefficientBytes = 32 << 20;

// PNGs reduced row by row as they are read, JPEGs at natural size read in part, the rest by the photo decoder.
DecodedPicture read_picture(const PhotoFile& file, const std::string& reader, const Fit& fit, GCancellable* cancellable,
                            std::int64_t max_pixels) {
    if (reader == "png") {
        if (std::optional<DecodedPicture> reduced = read_png_reduced(file, fit, cancellable, max_pixels))
            return *std::move(reduced);
    }
    if (reader == "jpeg") {
        if (std::optional<DecodedPicture> part = read_jpeg_top_left(file, fit, cancellable, max_pixels))
            return *std::move(part);
    }
    return decode_picture(file, reader, fit, cancellable, max_pixels);
}

// A built-in picture never changes; a file is what it is now.
std::optional<FileStamp> stamp_now(const std::string& path, const std::string& reader) {
    if (reader == kBuiltInReader) return FileStamp{};
    return stamp_of(path);
}

}  // namespace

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
                const PhotoFile file(path, whole_file_limit(reader));
                if (reader != "jpeg" || progressive_jpeg_coefficient_bytes(file) <= kLargeCoefficientBytes)
                    return read_picture(file, reader, fit, cancellable, max_pixels);
                const std::unique_lock turn = large_progressive_jpegs.wait(cancellable);
                if (!turn) return DecodedPicture{};
                DecodedPicture picture = read_picture(file, reader, fit, cancellable, max_pixels);
                // glibc would keep what libjpeg freed in this thread's own heap, resident, tens of
                // megabytes: it goes back to the system before the next one's turn comes.
                ::malloc_trim(0);
                return picture;
            },
            [](const std::string& path, const std::string& reader) { return read_embedded_preview(path, reader); },
            [](const std::string& path) { return read_shot_details(path); }};
}

struct PictureReader::Work {
    struct Entry {
        std::string path;
        std::string reader;
        std::optional<FileStamp> stamp;  // none: the file could not be looked at
        DecodedPicture picture;
        DecodedPicture preview;
        bool preview_read = false;
        std::exception_ptr failure;
        std::optional<core::PhotoDetails> details;
        std::optional<Fit> refused;  // read ahead for this fit, it would have been too large to keep
        std::uint64_t last_used = 0;
    };
    // One reading: a file's preview, or its picture.
    struct Task {
        Job job;
        bool preview = false;
    };
    struct Busy {
        Job job;
        bool preview;
        Fit fit;
        GCancellable* cancel;
        std::thread::id worker;
    };

    explicit Work(std::function<void()> notify) : notify(std::move(notify)) {}

    void run();
    std::optional<Task> next_task();
    bool busy_with(const Job& job, bool preview) const;
    Entry* entry_named(const std::string& path, const std::string& reader);
    Entry* current_entry(const std::string& path, const std::string& reader, const std::optional<FileStamp>& stamp);
    Entry& entry_to_fill(const Job& job, const std::optional<FileStamp>& stamp);
    bool done(const Job& job, const Entry* entry, const Fit& fit) const;
    bool wanted(const Entry& entry) const;
    void read(const Task& task, const Fit& fit, GCancellable* cancel, std::unique_lock<std::mutex>& lock);
    void tell();

    // The photos either side of the selection and the last ones shown; a larger cache would only
    // hold photos the user has moved away from.
    static constexpr std::size_t kCapacity = 4;
    // Modes that draw at natural size would keep whole photos of many megapixels; those are read
    // only when shown, not ahead, so memory stays bounded.
    static constexpr std::int64_t kMaxPixelsAhead = 4'000'000;

    // Set before the workers start, then only read.
    Decoders decoders = standard_decoders();

    std::mutex mutex;                      // guards what follows, down to the notice
    std::condition_variable work_changed;  // workers wait for new orders
    std::condition_variable work_done;     // wait_until_idle waits for a reading to end
    std::vector<Job> wanted_jobs;
    Fit fit;
    std::uint64_t clock = 0;  // for least recently used
    bool stopping = false;
    std::vector<Busy> busy;
    std::vector<Entry> cache;

    // Told when something is ready, under a lock of its own; emptied when the reader goes, so that no
    // worker tells a view that is gone.
    std::mutex notice_mutex;
    std::function<void()> notify;
};

PictureReader::PictureReader(std::function<void()> notify) : m_work(std::make_shared<Work>(std::move(notify))) {}

PictureReader::~PictureReader() {
    std::vector<std::thread::id> reading;
    {
        std::lock_guard lock(m_work->mutex);
        m_work->stopping = true;
        for (const Work::Busy& busy : m_work->busy) {
            g_cancellable_cancel(busy.cancel);
            reading.push_back(busy.worker);
        }
    }
    {
        std::lock_guard lock(m_work->notice_mutex);
        m_work->notify = nullptr;
    }
    m_work->work_changed.notify_all();
    // A worker in a reading may be held in the system for as long as its drive takes: quitting does
    // not wait for it. The others end at once.
    for (std::thread& thread : m_threads) {
        if (std::find(reading.begin(), reading.end(), thread.get_id()) != reading.end())
            thread.detach();
        else
            thread.join();
    }
}

void PictureReader::set_notify(std::function<void()> notify) {
    const std::lock_guard lock(m_work->notice_mutex);
    m_work->notify = std::move(notify);
}

void PictureReader::use_decoders(Decoders decoders) { m_work->decoders = std::move(decoders); }

void PictureReader::want(std::vector<Job> jobs, const Fit& fit) {
    {
        std::lock_guard lock(m_work->mutex);
        if (jobs == m_work->wanted_jobs && fit == m_work->fit) return;
        if (m_threads.empty() && jobs.empty()) return;
        for (const Work::Busy& busy : m_work->busy) {
            const bool still_wanted = busy.fit == fit && std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
                                          return j.path == busy.job.path && j.reader == busy.job.reader;
                                      });
            if (!still_wanted) g_cancellable_cancel(busy.cancel);
        }
        m_work->wanted_jobs = std::move(jobs);
        m_work->fit = fit;
        while (m_threads.size() < kWorkers) m_threads.emplace_back([work = m_work] { work->run(); });
    }
    m_work->work_changed.notify_all();
}

std::optional<DecodedPicture> PictureReader::take(const std::string& path, const std::string& reader, const Fit& fit) {
    const std::optional<FileStamp> stamp = stamp_now(path, reader);
    std::lock_guard lock(m_work->mutex);
    Work::Entry* entry = m_work->current_entry(path, reader, stamp);
    if (!entry || !covers(entry->picture, fit)) return std::nullopt;
    entry->last_used = ++m_work->clock;
    return entry->picture;
}

std::optional<DecodedPicture> PictureReader::preview(const std::string& path, const std::string& reader) {
    const std::optional<FileStamp> stamp = stamp_now(path, reader);
    std::lock_guard lock(m_work->mutex);
    const Work::Entry* entry = m_work->current_entry(path, reader, stamp);
    if (!entry || !entry->preview.pixels) return std::nullopt;
    return entry->preview;
}

std::exception_ptr PictureReader::failure(const std::string& path, const std::string& reader) {
    const std::optional<FileStamp> stamp = stamp_now(path, reader);
    std::lock_guard lock(m_work->mutex);
    const Work::Entry* entry = m_work->current_entry(path, reader, stamp);
    return entry ? entry->failure : nullptr;
}

std::optional<core::PhotoDetails> PictureReader::details(const std::string& path, const std::string& reader) {
    const std::optional<FileStamp> stamp = stamp_now(path, reader);
    std::lock_guard lock(m_work->mutex);
    const Work::Entry* entry = m_work->current_entry(path, reader, stamp);
    return entry ? entry->details : std::nullopt;
}

void PictureReader::wait_until_idle() {
    std::unique_lock lock(m_work->mutex);
    m_work->work_done.wait(lock, [&] { return m_work->busy.empty() && !m_work->next_task(); });
}

PictureReader::Work::Entry* PictureReader::Work::entry_named(const std::string& path, const std::string& reader) {
    for (Entry& entry : cache)
        if (entry.path == path && entry.reader == reader) return &entry;
    return nullptr;
}

PictureReader::Work::Entry* PictureReader::Work::current_entry(const std::string& path, const std::string& reader,
                                                               const std::optional<FileStamp>& stamp) {
    Entry* entry = entry_named(path, reader);
    if (!entry || entry->stamp == stamp) return entry;
    // What was read from an older version of the file is of no use any more; if the file is still
    // wanted, the workers read it as it is now.
    std::erase_if(cache, [&](const Entry& old) { return &old == entry; });
    work_changed.notify_all();
    return nullptr;
}

bool PictureReader::Work::wanted(const Entry& entry) const {
    return std::any_of(wanted_jobs.begin(), wanted_jobs.end(),
                       [&](const Job& j) { return j.path == entry.path && j.reader == entry.reader; });
}

PictureReader::Work::Entry& PictureReader::Work::entry_to_fill(const Job& job, const std::optional<FileStamp>& stamp) {
    // What was read from an older version of the file is of no use any more.
    std::erase_if(cache, [&](const Entry& old) {
        return old.path == job.path && old.reader == job.reader && old.stamp != stamp;
    });
    Entry* entry = entry_named(job.path, job.reader);
    if (!entry) {
        if (cache.size() >= kCapacity) {
            // A photo still wanted stays: dropped, it would only be read again, and a fast typist's
            // next photo would wait behind it. Among the rest the least recently used goes.
            cache.erase(std::min_element(cache.begin(), cache.end(), [&](const Entry& a, const Entry& b) {
                const bool a_wanted = wanted(a);
                return a_wanted != wanted(b) ? !a_wanted : a.last_used < b.last_used;
            }));
        }
        entry = &cache.emplace_back();
        entry->path = job.path;
        entry->reader = job.reader;
        entry->stamp = stamp;
    }
    entry->last_used = ++clock;
    return *entry;
}

bool PictureReader::Work::done(const Job& job, const Entry* entry, const Fit& fit) const {
    if (!entry) return false;
    if (entry->failure) return true;
    if (!job.on_screen && entry->refused == fit) return true;
    return covers(entry->picture, fit);
}

bool PictureReader::Work::busy_with(const Job& job, bool preview) const {
    return std::any_of(busy.begin(), busy.end(), [&](const Busy& b) {
        return b.job.path == job.path && b.job.reader == job.reader && b.preview == preview;
    });
}

std::optional<PictureReader::Work::Task> PictureReader::Work::next_task() {
    // Decided from what has been read, without looking at the files: that would hold the lock for as
    // long as a slow drive takes. A file that changed since is found by whoever next looks at it.
    for (const Job& job : wanted_jobs) {
        const Entry* entry = entry_named(job.path, job.reader);
        if (done(job, entry, fit)) continue;
        // The preview comes first, and beside a reading of the picture already under way: it is small.
        if (job.on_screen && !(entry && entry->preview_read) && !busy_with(job, true)) return Task{job, true};
        if (!busy_with(job, false)) return Task{job, false};
    }
    return std::nullopt;
}

void PictureReader::Work::run() {
    give_way_to_the_main_loop();
    std::unique_lock lock(mutex);
    for (;;) {
        std::optional<Task> task;
        work_changed.wait(lock, [&] { return stopping || (task = next_task()); });
        if (stopping) return;
        const Fit fit_now = fit;
        GCancellable* cancel = g_cancellable_new();
        busy.push_back({task->job, task->preview, fit_now, cancel, std::this_thread::get_id()});
        read(*task, fit_now, cancel, lock);
        std::erase_if(busy, [&](const Busy& b) { return b.cancel == cancel; });
        g_object_unref(cancel);
        work_done.notify_all();
        work_changed.notify_all();
    }
}

void PictureReader::Work::read(const Task& task, const Fit& fit_now, GCancellable* cancel,
                               std::unique_lock<std::mutex>& lock) {
    // Called and returns with the lock held; looks at the file and reads it without. A file that
    // changed while it was read may hold a mix of old and new, and a reading no longer wanted is of no
    // use: neither is kept.
    const Job& job = task.job;
    // The shot's details come with whichever of the photo's preview and picture is read first, so
    // that they are known once anything of the photo is on screen.
    const Entry* known = entry_named(job.path, job.reader);
    const bool read_details = job.reader != kBuiltInReader && decoders.details && !(known && known->details);
    lock.unlock();
    const std::optional<FileStamp> stamp = stamp_now(job.path, job.reader);
    std::optional<core::PhotoDetails> details;
    if (read_details) details = decoders.details(job.path);
    DecodedPicture picture;
    std::exception_ptr failure;
    try {
        if (job.reader == kBuiltInReader) {
            if (!task.preview) picture = read_built_in_picture(job.path);
        } else {
            picture = task.preview ? decoders.preview(job.path, job.reader)
                                   : decoders.picture(job.path, job.reader, fit_now, cancel,
                                                      job.on_screen ? 0 : kMaxPixelsAhead);
        }
    } catch (...) {
        // A preview only stands in: the picture itself says what is wrong with the file.
        if (!task.preview) failure = std::current_exception();
    }
    const bool unchanged = stamp_now(job.path, job.reader) == stamp;
    lock.lock();
    if (stopping || !unchanged || g_cancellable_is_cancelled(cancel)) return;
    Entry& entry = entry_to_fill(job, stamp);
    if (details) entry.details = std::move(details);
    if (task.preview) {
        entry.preview = std::move(picture);
        entry.preview_read = true;
        if (!entry.preview.pixels && !read_details) return;
    } else if (failure) {
        entry.failure = failure;
    } else if (picture.pixels) {
        entry.picture = std::move(picture);
    } else if (!job.on_screen) {
        entry.refused = fit_now;
    } else {
        entry.failure = std::make_exception_ptr(std::runtime_error("The picture could not be read"));
    }
    lock.unlock();
    tell();
    lock.lock();
}

void PictureReader::Work::tell() {
    std::lock_guard lock(notice_mutex);
    if (notify) notify();
}

}  // namespace picture
