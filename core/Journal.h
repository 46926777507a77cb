// SPDX-License-Identifier: GPL-3.0-or-later
// The rename journal: what is about to happen on disk, written down and flushed before it happens,
// so that a run that ends in the middle of a rename (killed, power lost, card pulled) is put right
// at the next start, and so that renames can be taken back after a restart.
//
// One journal per running program, a plain text file in the user's state folder, one line per
// event. A line ends with " ~" and a check of its text, so a line torn by a crash or damaged later
// is recognised and passed over. Every user-level rename (a rename, an undo, a redo) is a numbered
// transaction: "begin", then for each step on disk a "move" announced before it and its outcome
// after it, then "end". A transaction without its "end" was cut short; start-up takes its steps
// back, newest first.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FileSystem.h"
#include "RenameStep.h"

namespace core {

// The folder of the program's journals: $XDG_STATE_HOME (when it is an absolute path) or
// ~/.local/state, then a folder named after the program. Ends with "/".
std::string default_journal_folder();
// Makes the folder and any missing parents, private to the user; 0, or errno.
int make_folder(const std::string& path);

enum class TransactionKind { Rename, Undo, Redo };

// One step on disk as the journal knows it.
struct JournalStep {
    enum class State { Announced, Moved, Taken, Failed };
    Move move;
    State state = State::Announced;
};

// One user-level rename as read back from a journal.
struct Transaction {
    long id = 0;
    TransactionKind kind = TransactionKind::Rename;
    long of = 0;  // the rename an undo or redo is about
    std::string when;
    std::vector<JournalStep> steps;
    bool ended = false;
    bool changed = false;  // ended with the files renamed
};

// What a journal file holds, as far as its lines could be read.
struct JournalContents {
    std::vector<Transaction> transactions;  // in the order they began
    std::vector<std::string> took_over;     // journals whose history this one carries
    int damaged_lines = 0;                  // failing their check, passed over
    bool torn_end = false;                  // the last line was cut short
};

// A rename that can still be taken back: when it was made and every file it renamed (one photo,
// or a photo and the files that go with it).
struct RecordedRename {
    long id = 0;
    std::string when;
    std::vector<Move> moves;
};

// One journal line for the event, with its check and line end.
std::string journal_line(std::string_view when, long id, std::string_view event);
// A path as a journal line shows it: in double quotes, with \" \\ and control bytes escaped.
std::string quoted(std::string_view path);
// Reads a journal's text; a torn last line is noted, lines that fail their check are counted, and
// both are passed over.
JournalContents parse_journal(std::string_view text);
// What each file of a transaction's steps that reached the disk was called first and last.
std::vector<Move> net_moves(const std::vector<JournalStep>& steps);
// The renames still standing after the journal's undos and redos, oldest first.
std::vector<RecordedRename> standing_renames(const std::vector<Transaction>& transactions);
// Puts right a transaction that was cut short: the steps that reached the disk are taken back,
// newest first, never over another file, and a photo is never left under a temporary name. A
// sentence for each photo put right; none when nothing had happened yet.
std::vector<std::string> put_back(FileSystem& fs, const Transaction& transaction);

class Journal {
public:
    // The most renames of earlier runs that start-up carries over; the current run keeps all of its own.
    static constexpr size_t kKeptRenames = 5000;

    // Opens this run's journal in folder, after taking over the journals of runs that have ended:
    // their unfinished renames are put right through fs and their history carried over. Never
    // throws: when the journal cannot be used, trouble() says why and nothing is recorded.
    Journal(FileSystem& fs, std::string folder);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool recording() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    // What start-up put right after an earlier run was cut short, one sentence a photo.
    const std::vector<std::string>& recovered() const { return m_recovered; }
    // Why the journal is not in use, once; "" when all is well or when it was said already.
    std::string take_trouble();

    // Renames of earlier runs that can still be taken back, oldest first.
    const std::vector<RecordedRename>& earlier_renames() const { return m_earlier; }

    // A user-level rename, undo or redo; every step announced until end() belongs to it.
    long begin(TransactionKind kind, long of = 0);
    // Closes the transaction; changed when its files were renamed.
    void end(long id, bool changed);
    // Written and flushed to disk before the step it announces.
    void announce(const Move& move);
    // What became of the step announced last.
    void outcome(const RenameResult& result);
    // Everything written so far is on disk once this returns.
    void flush();

private:
    void take_over(FileSystem& fs);
    bool create(const std::string& carried);
    bool append(const std::string& lines, bool durable);
    void give_up(const std::string& why);

    std::string m_folder, m_path;
    int m_fd = -1;
    bool m_dirty = false;
    long m_last_id = 0;
    long m_open = 0;  // the transaction steps belong to, 0 between transactions
    bool m_own_transaction = false;
    std::string m_trouble;
    bool m_told = false;
    std::vector<std::string> m_recovered;
    std::vector<RecordedRename> m_earlier;
};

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

// A FileSystem that announces each rename in the journal before passing it on, notes its outcome
// after, and has the folder's new entry flushed behind the user's back.
class JournaledFileSystem : public FileSystem {
public:
    JournaledFileSystem(FileSystem& inner, Journal& journal) : m_inner(inner), m_journal(journal), m_sync(inner) {}

    bool exists(const std::string& path) override { return m_inner.exists(path); }
    RenameResult rename_no_replace(const std::string& from, const std::string& to) override;
    bool same_file(const std::string& a, const std::string& b) override { return m_inner.same_file(a, b); }
    std::string read_file(const std::string& path) override { return m_inner.read_file(path); }
    void write_file(const std::string& path, std::string_view content) override { m_inner.write_file(path, content); }
    std::string to_filename_encoding(const std::string& path) override { return m_inner.to_filename_encoding(path); }
    std::vector<std::string> list_folder(const std::string& folder) override { return m_inner.list_folder(folder); }
    int sync_folder(const std::string& path) override { return m_inner.sync_folder(path); }
    // The folders flushed, and the journal with them.
    void wait_until_durable() override;

private:
    FileSystem& m_inner;
    Journal& m_journal;
    BackgroundSync m_sync;
};

}  // namespace core
