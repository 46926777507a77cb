// SPDX-License-Identifier: GPL-3.0-or-later
#include "Journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "PosixCalls.h"
#include "Recovery.h"
#include "Translate.h"

namespace core {

namespace {

constexpr std::string_view kProgramFolder = "dax-photo-zazoruv";
constexpr std::string_view kJournalPrefix = "journal-";
constexpr std::string_view kJournalSuffix = ".txt";

// The time in UTC at a fixed width, so that comparing two texts compares their times; take_over
// sorts by it and create cuts its first 19 characters. Nanoseconds are cut, not rounded:
// 42,999,999 gives ".042".
std::string now_text() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(now.tv_nsec / 1000000));
    return text;
}

bool is_journal_name(std::string_view name) {
    // The size test comes first because prefix and suffix must not overlap and something must
    // stand between them: "journal-.txt" has 12 characters, just the 8 and 4 of the two, and is
    // refused.
    return name.size() > kJournalPrefix.size() + kJournalSuffix.size() && name.rfind(kJournalPrefix, 0) == 0 &&
           name.substr(name.size() - kJournalSuffix.size()) == kJournalSuffix;
}

std::string reason(int error) { return std::strerror(error); }

}  // namespace

std::string default_journal_folder() {
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative path is passed over like an unset one, since it would move with the working
    // directory. HOME is held to the same rule, with the password entry and then /tmp behind it.
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* user = ::getpwuid(::geteuid());
            home = user ? user->pw_dir : "/tmp";
        }
        base = std::string(home) + "/.local/state";
    }
    if (base.back() != '/') base += '/';
    return base + std::string(kProgramFolder) + "/";
}

Journal::Journal(FileSystem& fs, std::string folder) : m_folder(std::move(folder)) {
    // File names are appended to m_folder as it stands, here and in take_over and create, so it
    // must end with a slash.
    if (m_folder.empty() || m_folder.back() != '/') m_folder += '/';
    if (const int error = make_private_folder(m_folder)) {
        if (error == ENOTDIR)
            give_up(fill(tr("\"%1\" is a file, not a folder"), {m_folder.substr(0, m_folder.size() - 1)}));
        else
            give_up(fill(tr("the folder \"%1\" cannot be made: %2"), {m_folder, reason(error)}));
        // Giving up leaves m_fd at -1, which makes begin return 0 and append, pass_over and flush
        // do nothing. The object stays usable without a journal.
        return;
    }
    struct stat st {};
    // Another user's folder would mix their history with this one's.
    if (::stat(m_folder.c_str(), &st) != 0 || st.st_uid != ::geteuid()) {
        give_up(fill(tr("the folder \"%1\" belongs to another user"), {m_folder}));
        return;
    }
    // Start-ups one after the other, so that two never take over the same journal.
    const FileDescriptor lock(::open((m_folder + "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0) {
        give_up(fill(tr("the folder \"%1\" cannot be written: %2"), {m_folder, reason(errno)}));
        return;
    }
    // A signal can interrupt the wait for another start-up, so it is begun again.
    while (::flock(lock.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    take_over(fs);
}

Journal::~Journal() {
    // Lines from end and pass_over may still be unsynced.
    flush();
    if (m_fd >= 0) ::close(m_fd);
}

// Gathers the journals of ended programs, puts right what they left unfinished, and writes the
// renames still standing into one new journal. The old files go only after the new one is on disk,
// so a crash at any step leaves at least one full record.
void Journal::take_over(FileSystem& fs) {
    struct Ended {
        std::string name;
        int fd;
        JournalContents contents;
    };
    std::vector<Ended> ended;
    std::vector<std::string> unreadable;
    if (const FolderStream dir(m_folder); dir.get()) {
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (!is_journal_name(name)) continue;
            const std::string path = m_folder + name;
            // O_NOFOLLOW refuses a symbolic link, and whatever else opens without being a regular
            // file is turned away by the S_ISREG test below.
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0) {
                unreadable.push_back(name + ": " + reason(errno));
                continue;
            }
            struct stat held {};
            struct stat named {};
            // A journal still locked belongs to a program still running. One whose name was
            // taken away meanwhile was taken over by another start-up.
            const bool ours = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid();
            // The name is looked up after the lock is taken: another start-up may have removed the
            // file between the open and the lock, and the inode would then differ or the name be
            // gone.
            if (!ours || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::stat(path.c_str(), &named) != 0 ||
                named.st_ino != held.st_ino) {
                ::close(fd);
                continue;
            }
            std::string text;
            if (!read_all(fd, text)) {
                unreadable.push_back(name + ": " + reason(errno));
                ::close(fd);
                continue;
            }
            // The descriptor stays open, and the lock with it, until the end of take_over, so the
            // journal cannot be claimed while its contents are being carried over.
            ended.push_back({name, fd, parse_journal(text)});
        }
    }

    // A start-up cut short after it had carried a journal over, but before removing it.
    std::set<std::string> carried;
    // Such a journal is named in a "took-over" line of the newer one. Reading both would put its
    // renames into the history twice, so its transactions are skipped below, though the file is
    // still removed at the end.
    for (const Ended& journal : ended)
        carried.insert(journal.contents.took_over.begin(), journal.contents.took_over.end());

    std::vector<RecordedRename> history;
    std::vector<Transaction> unsettled;
    int damaged = 0;
    for (Ended& journal : ended) {
        if (carried.count(journal.name)) continue;
        for (Transaction& t : journal.contents.transactions) {
            // A transaction with damaged lines is only described to the user, never recovered.
            if (t.damaged) {
                std::vector<std::string> notes = describe_damaged(fs, t);
                m_left_alone.insert(m_left_alone.end(), notes.begin(), notes.end());
                continue;
            }
            if (t.ended) continue;
            const Recovery recovery = recover(fs, t);
            m_recovered.insert(m_recovered.end(), recovery.put_right.begin(), recovery.put_right.end());
            m_left_alone.insert(m_left_alone.end(), recovery.left_alone.begin(), recovery.left_alone.end());
            // The copy is taken before t is changed below, so the next start gets the transaction
            // with its moves as first recorded.
            if (recovery.try_later) unsettled.push_back(t);
            // A group that could not be made whole is no rename to take back.
            t.damaged = !recovery.left_alone.empty();
            // The outcome of the recovery is written into the transaction as though it had ended
            // normally, so that standing_renames can treat it like the others.
            t.ended = true;
            t.standing = recovery.standing;
            t.moves = recovery.moves;
        }
        std::vector<RecordedRename> standing =
            standing_renames(journal.contents.transactions, journal.contents.passed_over);
        history.insert(history.end(), standing.begin(), standing.end());
        // A torn last line is what a crash leaves; a damaged one is worth a word.
        damaged += journal.contents.damaged_lines;
    }
    if (damaged > 0)
        m_left_alone.push_back(tr_n("%1 damaged line of an earlier rename journal was passed over.",
                                    "%1 damaged lines of an earlier rename journal were passed over.",
                                    static_cast<unsigned long>(damaged)));
    for (const std::string& name : unreadable)
        m_left_alone.push_back(fill(tr("An earlier rename journal cannot be read: %1."), {name}));

    // readdir gives the journals in no particular order, and programs may have run side by side,
    // so only the times put the renames in sequence. Equal times keep the order in which they were
    // read.
    std::stable_sort(history.begin(), history.end(),
                     [](const RecordedRename& a, const RecordedRename& b) { return a.when < b.when; });
    // The oldest are at the front and are the ones dropped.
    if (history.size() > kKeptRenames) history.erase(history.begin(), history.end() - kKeptRenames);

    std::string carried_lines;
    for (RecordedRename& rename : history) {
        // Journals of earlier versions did not say what each file was: it is what has its name now.
        for (FileMove& move : rename.moves)
            if (!move.identity.known())
                if (const std::optional<FileIdentity> now = fs.identify(move.move.to)) move.identity = *now;
        // Numbers are given anew because two journals may have used the same ones. Later calls to
        // begin count on from here.
        rename.id = ++m_last_id;
        carried_lines +=
            plan_lines(rename.when, rename.id, {TransactionKind::Rename, 0, "", rename.moves, rename.name});
        // Every move left in the history is marked as standing: a rename of three files gets three
        // true values.
        carried_lines += end_line(rename.when, rename.id, std::vector<bool>(rename.moves.size(), true));
    }
    const std::string when = now_text();
    for (const Transaction& t : unsettled) {
        const long id = ++m_last_id;
        // Its number here is new: what it was about is no longer known by number.
        carried_lines += plan_lines(t.when, id, {t.kind, 0, t.stem, t.moves}) + unsettled_line(t.when, id);
    }
    // Number 0 belongs to no rename. These lines also name the journals skipped as already
    // carried, since those are removed too.
    for (const Ended& journal : ended) carried_lines += journal_line(when, 0, "took-over " + quoted(journal.name));

    // create returns true only after the carried lines are synced. If it fails, the old journals
    // stay for the next start and m_earlier is left as it was.
    if (create(carried_lines)) {
        m_earlier = std::move(history);
        for (const Ended& journal : ended) ::unlink((m_folder + journal.name).c_str());
        (void)sync_folder_of(m_folder);
    }
    // Closing releases the locks, whether or not the new journal could be made.
    for (const Ended& journal : ended) ::close(journal.fd);
}

// Makes this run's journal, locks it for as long as the program runs, and writes the header and
// the carried lines. The lock is what tells another start-up that this journal is in use.
bool Journal::create(const std::string& carried) {
    const std::string started = now_text();
    std::string stamp;
    // Drops the dashes and colons and turns the T into a dash, so "T04:05:06" becomes "-040506".
    // The 19 characters end before the milliseconds.
    for (const char c : started.substr(0, 19))
        if (c != '-' && c != ':') stamp += c == 'T' ? '-' : c;
    const std::string stem = m_folder + std::string(kJournalPrefix) + stamp + "-" + std::to_string(::getpid());
    for (int n = 1; n < 100; ++n) {
        // The first try has no number and the second ends in "-2". O_EXCL makes a taken name fail
        // with EEXIST, the one error worth another try; any other ends the loop.
        m_path = stem + (n > 1 ? "-" + std::to_string(n) : "") + std::string(kJournalSuffix);
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0 || errno != EEXIST) break;
    }
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        give_up(fill(tr("\"%1\" cannot be made: %2"), {m_path, reason(errno)}));
        return false;
    }
    const std::string header =
        "# Rename journal of Dax Photo Zazoruv, process " + std::to_string(::getpid()) + ", started " + started +
        ".\n"
        "# One line an event: time (UTC), number of the rename, event, then \" ~\" and a check of the line.\n"
        "# A rename's \"begin\" and its \"move\" lines are written before any file is renamed, its \"end\" after;\n"
        "# a rename without \"end\" was cut short and is put right at the next start. Earlier runs' come first.\n";
    // Synced before the folder is, and before take_over removes the journals these lines came
    // from.
    if (!append(header + carried, true)) return false;
    (void)sync_folder_of(m_folder);
    return m_fd >= 0;
}

// All writing goes through here. With durable set it returns true only once the lines are on disk;
// a failure cuts the file back and ends journalling for this run.
bool Journal::append(const std::string& lines, bool durable) {
    if (m_fd < 0) return false;
    if (!write_all(m_fd, lines) || (durable && ::fsync(m_fd) != 0)) {
        // Saved at once, as the calls below may overwrite errno.
        const int error = errno;
        // A transaction that cannot be written down whole is taken out of the journal again, so that
        // no start-up takes for cut short what goes on without the journal. Should even that fail,
        // start-up looks at the disk before it puts anything right.
        const long long keep = m_open_at >= 0 ? m_open_at : m_size;
        if (::ftruncate(m_fd, keep) == 0) (void)::fsync(m_fd);
        give_up(fill(tr("\"%1\" cannot be written: %2"), {m_path, reason(error)}));
        return false;
    }
    m_size += static_cast<long long>(lines.size());
    // fsync covers the whole file, so one durable append also settles the earlier lines that were
    // not synced.
    m_dirty = !durable;
    return true;
}

void Journal::give_up(const std::string& why) {
    // The first reason is kept; later ones would only follow from it.
    if (m_trouble.empty())
        m_trouble = fill(tr("Renames are not recorded this time, so they cannot be put right after a crash or "
                            "taken back after quitting: %1. Photos are renamed as usual."),
                         {why});
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::string Journal::take_trouble() {
    // The message is handed out once; later calls get an empty string.
    if (m_told || m_trouble.empty()) return {};
    m_told = true;
    return m_trouble;
}

// Records a plan before its files are renamed, and returns the number to pass to end. The plan is
// synced first, because a rename that reached the disk without it could not be put right. Returns
// 0 when there is no journal, which end ignores.
long Journal::begin(const RenamePlan& plan) {
    if (m_fd < 0) return 0;
    const long id = ++m_last_id;
    m_open = id;
    // Must be noted before the append, which cuts back to this point if it fails.
    m_open_at = m_size;
    const bool written = append(plan_lines(now_text(), id, plan), true);
    if (!written) m_open = 0;
    return written ? id : 0;
}

// Not synced, so the user does not wait a second time. If a power cut loses the line, the next
// start takes the transaction for cut short and passes it to recover.
void Journal::end(long id, const std::vector<bool>& standing) {
    // Also turns away a second end for the same number, since m_open is 0 by then.
    if (id == 0 || id != m_open) return;
    append(end_line(now_text(), id, standing), false);
    m_open = 0;
    // From here a failed write must no longer cut away this finished transaction.
    m_open_at = -1;
}

void Journal::pass_over(long of) {
    if (of == 0 || m_fd < 0) return;
    // The event gets a number of its own and names the rename it is about in its text. It is
    // synced by the next durable append or flush.
    append(journal_line(now_text(), ++m_last_id, "pass-over " + std::to_string(of)), false);
}

void Journal::flush() {
    // An empty durable append adds no text but syncs the file, with a failure handled as for any
    // other write.
    if (m_fd >= 0 && m_dirty) append("", true);
}

}  // namespace core
