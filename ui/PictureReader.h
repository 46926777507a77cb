// SPDX-License-Identifier: GPL-3.0-or-later
// Reads pictures in worker threads, so that the main loop never waits for a file: the photo the view
// is waiting for first, then the photos that can come next.
//
// The workers only decode files into gdk-pixbuf pictures; they never touch a widget or the renaming
// core. When something is ready they call `notify`, which must be safe to call from any thread; the
// main loop then takes what it wants, and nothing else. A picture is used only while the file is the
// very one that was read: same path, device, inode, size, modification and change times.
#pragma once

#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PhotoDecoder.h"

namespace ui {

// What identifies the content of a file without reading it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file the path names now; nothing when it cannot be looked at.
std::optional<FileStamp> stamp_of(const std::string& path);

// How the workers read a file: the whole picture at the size a fit draws it, and the small preview
// the file may carry. Both are called from worker threads.
struct Decoders {
    std::function<DecodedPicture(const std::string& path, const std::string& reader, const Fit& fit,
                                 GCancellable* cancellable, std::int64_t max_pixels)>
        picture;
    std::function<DecodedPicture(const std::string& path, const std::string& reader)> preview;
};

// The program's own: PNGs reduced row by row as they are read, JPEGs at natural size read in part,
// everything else by the photo decoder. Large progressive JPEGs are read one at a time.
Decoders standard_decoders();

// Work that must not run side by side with its like takes turns, in no set order.
class Turns {
public:
    // Waits for the turn, held until the returned lock goes; a lock not held when `cancellable` was
    // cancelled before the turn came.
    std::unique_lock<std::timed_mutex> wait(GCancellable* cancellable);

private:
    std::timed_mutex m_turn;
};

class PictureReader {
public:
    struct Job {
        std::string path;
        std::string reader;
        // The photo the view is waiting for: its embedded preview is read first, to stand in
        // meanwhile, and it is read however large the fit needs it.
        bool on_screen = false;
        friend bool operator==(const Job&, const Job&) = default;
    };

    explicit PictureReader(std::function<void()> notify);
    ~PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Stand-ins for the decoders (tests and benchmarks); only before the first want().
    void use_decoders(Decoders decoders) { m_decoders = std::move(decoders); }

    // Replaces the photos to read, most wanted first, at the size `fit` draws them. Work on anything
    // else is dropped, and a reading under way that is no longer wanted is cancelled.
    void want(std::vector<Job> jobs, const Fit& fit);

    // A picture read from the file as it is now, large enough for `fit`. Never waits.
    std::optional<DecodedPicture> take(const std::string& path, const Fit& fit);
    // The preview read from the file as it is now; nothing when it has none or it was not read.
    std::optional<DecodedPicture> preview(const std::string& path);
    // Why the file as it is now could not be read; null when it has not failed.
    std::exception_ptr failure(const std::string& path);

    // Returns once nothing wanted is left to read (for tests and benchmarks).
    void wait_until_idle();

private:
    struct Entry {
        std::string path;
        std::optional<FileStamp> stamp;  // none: the file could not be looked at
        DecodedPicture picture;
        DecodedPicture preview;
        bool preview_read = false;
        std::exception_ptr failure;
        std::optional<Fit> refused;  // read ahead for this fit, it would have been too large to keep
        std::uint64_t last_used = 0;
    };
    // One reading: a file's preview, or its picture.
    struct Task {
        Job job;
        bool preview = false;
    };
    struct Busy {
        std::string path;
        bool preview;
        Fit fit;
        GCancellable* cancel;
    };

    void run();
    std::optional<Task> next_task();
    bool busy_with(const std::string& path, bool preview) const;
    Entry* entry_for(const std::string& path, const std::optional<FileStamp>& stamp);
    Entry& entry_to_fill(const std::string& path, const std::optional<FileStamp>& stamp);
    bool done(const Job& job, const Entry* entry, const Fit& fit) const;
    void read(const Task& task, const std::optional<FileStamp>& stamp, const Fit& fit, GCancellable* cancel,
              std::unique_lock<std::mutex>& lock);

    // Two: the photo on screen and the next one are read side by side, on two cores where there are.
    static constexpr int kWorkers = 2;
    // The photos either side of the selection and the last ones shown; a larger cache would only
    // hold photos the user has moved away from.
    static constexpr std::size_t kCapacity = 4;
    // Modes that draw at natural size would keep whole photos of many megapixels; those are read
    // only when shown, not ahead, so memory stays bounded.
    static constexpr std::int64_t kMaxPixelsAhead = 4'000'000;

    std::function<void()> m_notify;
    Decoders m_decoders = standard_decoders();

    std::mutex m_mutex;
    std::condition_variable m_work_changed;  // workers wait for new orders
    std::condition_variable m_work_done;     // wait_until_idle waits for a reading to end
    std::vector<Job> m_wanted;
    Fit m_fit;
    std::uint64_t m_orders = 0;  // counts calls to want() that changed something
    std::uint64_t m_clock = 0;   // for least recently used
    bool m_stopping = false;
    std::vector<Busy> m_busy;
    std::vector<Entry> m_cache;
    std::vector<std::thread> m_threads;  // started by the first want()
};

}  // namespace ui
