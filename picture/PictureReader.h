// SPDX-License-Identifier: GPL-3.0-or-later
// Reads pictures in worker threads, so that the main loop never waits for a file: the photo the view
// is waiting for first, then the photos that can come next, and the pictures built into the program
// when the view wants them larger than the copies it opens with.
//
// The workers only decode files into gdk-pixbuf pictures, and read when and with what each photo was
// taken with its first picture; they never touch a widget or the renaming core's state, and this
// library is built without the toolkit. When something is ready they call `notify`, which must be
// safe to call from any thread; the main loop then takes what it wants, and nothing else. A picture
// is used only while the file is the very one that was read: same path, device, inode, size,
// modification and change times. Files are looked at and read only outside the lock the main loop
// takes, so a slow drive never holds up the window through it; and a worker stuck in a reading (a
// network share gone away) holds up nothing at all: the reader goes without waiting for it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PhotoDecoder.h"
#include "core/NameTokens.h"

namespace picture {

// How the workers read a file: the whole picture at the size a fit draws it, the small preview the
// file may carry, and when and with what it was taken. All are called from worker threads.
struct Decoders {
    std::function<DecodedPicture(const std::string& path, const std::string& reader, const Fit& fit,
                                 GCancellable* cancellable, std::int64_t max_pixels)>
        picture;
    std::function<DecodedPicture(const std::string& path, const std::string& reader)> preview;
    // Never throws; without it, nothing is known of any photo's shot.
    std::function<core::PhotoDetails(const std::string& path)> details = {};
};

// The program's own: each file opened once, the one safe way (PhotoFile); PNGs reduced row by row as
// they are read, JPEGs at natural size read in part, everything else by the photo decoder. Large
// progressive JPEGs are read one at a time.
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
        std::string path;    // for the built-in reader, the picture's resource path
        std::string reader;  // as reader_for() names it, or kBuiltInReader
        // The photo the view is waiting for: its embedded preview is read first, to stand in
        // meanwhile, and it is read however large the fit needs it.
        bool on_screen = false;
        friend bool operator==(const Job&, const Job&) = default;
    };

    explicit PictureReader(std::function<void()> notify);
    // Returns at once: a worker in the middle of a reading is cancelled and let go, and ends by itself
    // once the reading returns, telling no one.
    ~PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Who is told from now on that something is ready, in place of the one given at construction: a
    // reader started before the window that shows what it reads.
    void set_notify(std::function<void()> notify);

    // Stand-ins for the file decoders (tests and benchmarks); only before the first want().
    void use_decoders(Decoders decoders);

    // Replaces the pictures to read, most wanted first, at the size `fit` draws them. Work on anything
    // else is dropped, and a reading under way that is no longer wanted is cancelled.
    void want(std::vector<Job> jobs, const Fit& fit);

    // A picture read from the file as it is now, large enough for `fit`. Never waits for a reading.
    std::optional<DecodedPicture> take(const std::string& path, const std::string& reader, const Fit& fit);
    // The preview read from the file as it is now; nothing when it has none or it was not read.
    std::optional<DecodedPicture> preview(const std::string& path, const std::string& reader);
    // Why the file as it is now could not be read; null when it has not failed.
    std::exception_ptr failure(const std::string& path, const std::string& reader);
    // When and with what the photo was taken, read from the file as it is now with the first of its
    // preview and picture; nothing before that.
    std::optional<core::PhotoDetails> details(const std::string& path, const std::string& reader);

    // Returns once nothing wanted is left to read (for tests and benchmarks).
    void wait_until_idle();

private:
    // Two: the photo on screen and the next one are read side by side, on two cores where there are.
    static constexpr int kWorkers = 2;

    // Everything the workers share with the reader. They keep it as long as they run, so that one
    // that outlives the reader, stuck in a reading, still has what it works on.
    struct Work;
    std::shared_ptr<Work> m_work;
    std::vector<std::thread> m_threads;  // started by the first want()
};

}  // namespace picture
