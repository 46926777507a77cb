// Reads the photos that can come next in a worker thread, so that the next one is ready to draw
// when the user presses Enter or steps through the list.
//
// The worker only decodes files into gdk-pixbuf pictures; it never touches a widget or the renaming
// core. A picture read ahead is used only while the file is the very one that was read: same path,
// device, inode, size, modification and change times.
#pragma once

#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PhotoDecoder.h"
#include "core/PhotoList.h"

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

// The entries that can be shown after the selected one: the next, which a rename or ">>" brings up,
// then the previous, for "<<"; both wrap around at the ends as stepping through the list does.
std::vector<std::string> neighbours_of(const core::PhotoList& list);

class Prefetcher {
public:
    struct Job {
        std::string path;
        std::string reader;
        friend bool operator==(const Job&, const Job&) = default;
    };

    Prefetcher() = default;
    ~Prefetcher();
    Prefetcher(const Prefetcher&) = delete;
    Prefetcher& operator=(const Prefetcher&) = delete;

    // Replaces the photos to read ahead, most wanted first, at the size `fit` draws them. Work on
    // anything else is dropped, and a reading under way that is no longer wanted is cancelled.
    void want(std::vector<Job> jobs, const Fit& fit);

    // A picture read ahead from the file as it is now, large enough for `fit`. When that very file
    // is being read for that fit, waits for it rather than reading it a second time. Nothing when
    // there is no such picture.
    std::optional<DecodedPicture> take(const std::string& path, const Fit& fit);

    // Returns once every wanted photo has been read or has failed (for tests and benchmarks).
    void wait_until_idle();

private:
    struct Entry {
        std::string path;
        FileStamp stamp;
        DecodedPicture picture;
        std::uint64_t last_used = 0;
    };

    void run();
    Entry* usable(const std::string& path, const FileStamp& stamp, const Fit& fit);
    void store(Entry entry);

    // A few photos either side of the selection and the last ones shown; a larger cache would only
    // hold photos the user has moved away from.
    static constexpr std::size_t kCapacity = 4;
    // Modes that draw at natural size would keep whole photos of many megapixels; those are not read
    // ahead, so memory stays bounded.
    static constexpr std::int64_t kMaxPixels = 4'000'000;

    std::mutex m_mutex;
    std::condition_variable m_work_changed;  // the worker waits for new orders
    std::condition_variable m_work_done;     // callers wait for a reading to end
    std::vector<Job> m_wanted;
    Fit m_fit;
    std::uint64_t m_orders = 0;  // counts calls to want(), so the worker sees that its list is stale
    std::uint64_t m_clock = 0;   // for least recently used
    bool m_idle = true;
    bool m_stopping = false;
    std::string m_busy_path;
    FileStamp m_busy_stamp;
    Fit m_busy_fit;
    GCancellable* m_busy_cancel = nullptr;
    std::vector<Entry> m_cache;
    std::thread m_thread;  // started by the first want()
};

}  // namespace ui
