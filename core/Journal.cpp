// SPDX-License-Identifier: GPL-3.0-or-later
#include "Journal.h"

#include <dirent.h>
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
#include <utility>

#include "Paths.h"
#include "PosixFileSystem.h"
#include "Translate.h"

namespace core {

namespace {

constexpr std::string_view kProgramFolder = "dax-photo-zazoruv";
constexpr std::string_view kJournalPrefix = "journal-";
constexpr std::string_view kJournalSuffix = ".txt";

// FNV-1a: enough to tell a line torn or damaged on disk from one written whole.
std::string check_of(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return hex;
}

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
    return name.size() > kJournalPrefix.size() + kJournalSuffix.size() && name.rfind(kJournalPrefix, 0) == 0 &&
           name.substr(name.size() - kJournalSuffix.size()) == kJournalSuffix;
}

bool read_all(int fd, std::string& content) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
}

void sync_folder_of(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Splits an event into words; a word in double quotes may hold spaces and escapes.
bool split_words(std::string_view text, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] != '"') {
            while (i < text.size() && text[i] != ' ') word += text[i++];
            words.push_back(word);
            continue;
        }
        for (++i;; ++i) {
            if (i >= text.size()) return false;
            const char c = text[i];
            if (c == '"') break;
            if (c != '\\') {
                word += c;
                continue;
            }
            if (++i >= text.size()) return false;
            if (text[i] == 'x') {
                const std::string hex(text.substr(i + 1, 2));
                char* end = nullptr;
                const long byte = std::strtol(hex.c_str(), &end, 16);
                if (hex.size() != 2 || end != hex.c_str() + 2) return false;
                word += static_cast<char>(byte);
                i += 2;
            } else {
                word += text[i];
            }
        }
        ++i;
        words.push_back(word);
    }
    return true;
}

// Where a chain of steps took each file: its first name and its last one. Chains that came back
// to where they started are left out, with the steps they are made of.
struct Chain {
    Move move;
    std::vector<size_t> steps;
};

std::vector<Chain> chains_of(const std::vector<JournalStep>& steps) {
    std::vector<Chain> chains;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].state != JournalStep::State::Moved) continue;
        const Move& step = steps[i].move;
        auto chain = std::find_if(chains.begin(), chains.end(), [&](const Chain& c) { return c.move.to == step.from; });
        if (chain == chains.end()) chain = chains.insert(chains.end(), Chain{{step.from, step.from}, {}});
        chain->move.to = step.to;
        chain->steps.push_back(i);
    }
    std::erase_if(chains, [](const Chain& c) { return c.move.from == c.move.to; });
    return chains;
}

// A name beside the old one that nobody uses: the old name with "_1", "_2", … before its extension.
std::string free_name_beside(FileSystem& fs, const std::string& path) {
    for (int counter = 1;; ++counter) {
        const std::string candidate =
            folder_part(path) + base_name(path) + "_" + std::to_string(counter) + extension(path);
        if (!fs.exists(candidate)) return std::string(candidate);
    }
}

std::string reason(int error) { return std::strerror(error); }

// Takes one event into the transaction it belongs to; false when it makes no sense there.
bool take_event(Transaction& open, const std::string& event, const std::vector<std::string>& words) {
    if (open.ended) return false;
    if (event == "move" && words.size() >= 5) {
        open.steps.push_back({{words[3], words[4]}, JournalStep::State::Announced});
    } else if (event == "end" && words.size() >= 4) {
        open.ended = true;
        open.changed = words[3] == "renamed";
    } else if (event == "moved" || event == "taken" || event == "failed") {
        // After a damaged "move" line the outcome has no step left to go with.
        if (open.steps.empty()) return true;
        open.steps.back().state = event == "moved"   ? JournalStep::State::Moved
                                  : event == "taken" ? JournalStep::State::Taken
                                                     : JournalStep::State::Failed;
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string default_journal_folder() {
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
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

int make_folder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string parent = trimmed.substr(0, slash);
        if (::stat(parent.c_str(), &st) != 0)
            if (const int error = make_folder(parent)) return error;
    }
    if (::mkdir(trimmed.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

std::string quoted(std::string_view path) {
    std::string text = "\"";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string journal_line(std::string_view when, long id, std::string_view event) {
    std::string line = std::string(when) + " " + std::to_string(id) + " " + std::string(event);
    return line + " ~" + check_of(line) + "\n";
}

JournalContents parse_journal(std::string_view text) {
    JournalContents contents;
    auto transaction = [&](long id) -> Transaction* {
        for (auto it = contents.transactions.rbegin(); it != contents.transactions.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // A last line without its line end was being written when the program stopped.
        if (end == std::string_view::npos) {
            contents.torn_end = true;
            break;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t mark = line.rfind(" ~");
        std::vector<std::string> words;
        if (mark == std::string_view::npos || line.substr(mark + 2) != check_of(line.substr(0, mark)) ||
            !split_words(line.substr(0, mark), words) || words.size() < 3) {
            ++contents.damaged_lines;
            continue;
        }
        const std::string& when = words[0];
        const long id = std::strtol(words[1].c_str(), nullptr, 10);
        const std::string& event = words[2];
        Transaction* open = transaction(id);
        if (event == "begin" && words.size() >= 4) {
            Transaction t;
            t.id = id;
            t.when = when;
            if (words[3] == "undo") t.kind = TransactionKind::Undo;
            if (words[3] == "redo") t.kind = TransactionKind::Redo;
            if (words.size() >= 5) t.of = std::strtol(words[4].c_str(), nullptr, 10);
            contents.transactions.push_back(std::move(t));
        } else if (event == "took-over" && words.size() >= 4) {
            contents.took_over.push_back(words[3]);
        } else if (!open || !take_event(*open, event, words)) {
            ++contents.damaged_lines;
        }
    }
    return contents;
}

std::vector<Move> net_moves(const std::vector<JournalStep>& steps) {
    std::vector<Move> moves;
    for (const Chain& chain : chains_of(steps)) moves.push_back(chain.move);
    return moves;
}

std::vector<RecordedRename> standing_renames(const std::vector<Transaction>& transactions) {
    std::vector<RecordedRename> standing;
    for (const Transaction& t : transactions) {
        if (!t.ended || !t.changed) continue;
        if (t.kind == TransactionKind::Undo) {
            std::erase_if(standing, [&](const RecordedRename& r) { return r.id == t.of; });
            continue;
        }
        std::vector<Move> moves = net_moves(t.steps);
        if (!moves.empty()) standing.push_back({t.id, t.when, std::move(moves)});
    }
    return standing;
}

std::vector<std::string> put_back(FileSystem& fs, const Transaction& transaction) {
    // The step announced last may have reached the disk without its outcome being written.
    std::vector<JournalStep> steps = transaction.steps;
    for (JournalStep& step : steps)
        if (step.state == JournalStep::State::Announced && fs.exists(step.move.to) && !fs.exists(step.move.from))
            step.state = JournalStep::State::Moved;
    std::vector<Chain> chains = chains_of(steps);

    std::vector<size_t> order;
    for (const Chain& chain : chains) order.insert(order.end(), chain.steps.begin(), chain.steps.end());
    std::sort(order.rbegin(), order.rend());
    for (const size_t i : order) {
        const Move& step = steps[i].move;
        Chain& chain = *std::find_if(chains.begin(), chains.end(), [&](const Chain& c) {
            return std::find(c.steps.begin(), c.steps.end(), i) != c.steps.end();
        });
        // Already back (put right by an earlier start that was itself cut short), or moved away since.
        if (chain.move.to != step.to || !fs.exists(step.to)) continue;
        std::string back = step.from;
        // Never over another file; and never left under a temporary name.
        if (fs.exists(back)) {
            if (!is_temporary_name(step.to)) continue;
            back = free_name_beside(fs, chain.move.from);
        }
        if (fs.rename_no_replace(step.to, back).outcome != RenameOutcome::Renamed) continue;
        (void)fs.sync_folder(back);
        chain.move.to = back;
    }

    std::vector<std::string> notes;
    for (const Chain& chain : chains) {
        const std::string& old_name = chain.move.from;
        const std::string& now = chain.move.to;
        if (now == old_name)
            notes.push_back(fill(tr("\"%1\" has its old name again."), {old_name}));
        else if (is_temporary_name(now))
            notes.push_back(
                fill(tr("\"%1\" could not be given a name back and is now called \"%2\"."), {old_name, now}));
        else
            notes.push_back(fill(tr("\"%1\" is now called \"%2\": its old name is taken."), {old_name, now}));
    }
    return notes;
}

Journal::Journal(FileSystem& fs, std::string folder) : m_folder(std::move(folder)) {
    if (m_folder.empty() || m_folder.back() != '/') m_folder += '/';
    if (const int error = make_folder(m_folder)) {
        give_up(fill(tr("the folder \"%1\" cannot be made: %2"), {m_folder, reason(error)}));
        return;
    }
    struct stat st {};
    // Another user's folder would mix their history with this one's.
    if (::stat(m_folder.c_str(), &st) != 0 || st.st_uid != ::geteuid()) {
        give_up(fill(tr("the folder \"%1\" belongs to another user"), {m_folder}));
        return;
    }
    // Start-ups one after the other, so that two never take over the same journal.
    const int lock = ::open((m_folder + "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) {
        give_up(fill(tr("the folder \"%1\" cannot be written: %2"), {m_folder, reason(errno)}));
        return;
    }
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    take_over(fs);
    ::close(lock);
}

Journal::~Journal() {
    flush();
    if (m_fd >= 0) ::close(m_fd);
}

void Journal::take_over(FileSystem& fs) {
    struct Ended {
        std::string name;
        int fd;
        JournalContents contents;
    };
    std::vector<Ended> ended;
    std::vector<std::string> unreadable;
    if (DIR* dir = ::opendir(m_folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (!is_journal_name(name)) continue;
            const std::string path = m_folder + name;
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) {
                unreadable.push_back(name + ": " + reason(errno));
                continue;
            }
            struct stat held {};
            struct stat named {};
            // A journal still locked belongs to a program still running. One whose name was
            // taken away meanwhile was taken over by another start-up.
            const bool ours = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid();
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
            ended.push_back({name, fd, parse_journal(text)});
        }
        ::closedir(dir);
    }

    // A start-up cut short after it had carried a journal over, but before removing it.
    std::set<std::string> carried;
    for (const Ended& journal : ended)
        carried.insert(journal.contents.took_over.begin(), journal.contents.took_over.end());

    std::vector<RecordedRename> history;
    int damaged = 0;
    for (const Ended& journal : ended) {
        if (carried.count(journal.name)) continue;
        for (const Transaction& t : journal.contents.transactions)
            if (!t.ended) {
                std::vector<std::string> notes = put_back(fs, t);
                m_recovered.insert(m_recovered.end(), notes.begin(), notes.end());
            }
        std::vector<RecordedRename> standing = standing_renames(journal.contents.transactions);
        history.insert(history.end(), standing.begin(), standing.end());
        // A torn last line is what a crash leaves; a damaged one is worth a word.
        damaged += journal.contents.damaged_lines;
    }
    if (damaged > 0)
        m_recovered.push_back(
            fill(tr("%1 damaged lines of an earlier rename journal were passed over."), {std::to_string(damaged)}));
    for (const std::string& name : unreadable)
        m_recovered.push_back(fill(tr("An earlier rename journal cannot be read: %1."), {name}));

    std::stable_sort(history.begin(), history.end(),
                     [](const RecordedRename& a, const RecordedRename& b) { return a.when < b.when; });
    if (history.size() > kKeptRenames) history.erase(history.begin(), history.end() - kKeptRenames);

    std::string carried_lines;
    for (RecordedRename& rename : history) {
        rename.id = ++m_last_id;
        carried_lines += journal_line(rename.when, rename.id, "begin rename");
        for (const Move& move : rename.moves) {
            carried_lines += journal_line(rename.when, rename.id, "move " + quoted(move.from) + " " + quoted(move.to));
            carried_lines += journal_line(rename.when, rename.id, "moved");
        }
        carried_lines += journal_line(rename.when, rename.id, "end renamed");
    }
    const std::string when = now_text();
    for (const Ended& journal : ended) carried_lines += journal_line(when, 0, "took-over " + quoted(journal.name));

    if (create(carried_lines)) {
        m_earlier = std::move(history);
        for (const Ended& journal : ended) ::unlink((m_folder + journal.name).c_str());
        sync_folder_of(m_folder);
    }
    for (const Ended& journal : ended) ::close(journal.fd);
}

bool Journal::create(const std::string& carried) {
    const std::string started = now_text();
    std::string stamp;
    for (const char c : started.substr(0, 19))
        if (c != '-' && c != ':') stamp += c == 'T' ? '-' : c;
    const std::string stem = m_folder + std::string(kJournalPrefix) + stamp + "-" + std::to_string(::getpid());
    for (int n = 1; n < 100; ++n) {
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
        "# \"move\" is written before a file is renamed, \"moved\", \"taken\" or \"failed\" after it; a rename\n"
        "# without \"end\" was cut short and is taken back at the next start. Renames of earlier runs come first.\n";
    if (!append(header + carried, true)) return false;
    sync_folder_of(m_folder);
    return m_fd >= 0;
}

bool Journal::append(const std::string& lines, bool durable) {
    if (m_fd < 0) return false;
    if (!write_all(m_fd, lines) || (durable && ::fsync(m_fd) != 0)) {
        give_up(fill(tr("\"%1\" cannot be written: %2"), {m_path, reason(errno)}));
        return false;
    }
    m_dirty = !durable;
    return true;
}

void Journal::give_up(const std::string& why) {
    if (m_trouble.empty())
        m_trouble = fill(tr("Renames are not recorded this time, so they cannot be put right after a crash or "
                            "taken back after quitting: %1. Photos are renamed as usual."),
                         {why});
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::string Journal::take_trouble() {
    if (m_told || m_trouble.empty()) return {};
    m_told = true;
    return m_trouble;
}

long Journal::begin(TransactionKind kind, long of) {
    m_open = ++m_last_id;
    m_own_transaction = false;
    std::string event = "begin ";
    event += kind == TransactionKind::Undo   ? "undo " + std::to_string(of)
             : kind == TransactionKind::Redo ? "redo " + std::to_string(of)
                                             : std::string("rename");
    append(journal_line(now_text(), m_open, event), false);
    return m_open;
}

void Journal::end(long id, bool changed) {
    append(journal_line(now_text(), id, changed ? "end renamed" : "end unchanged"), false);
    if (id == m_open) m_open = 0;
}

void Journal::announce(const Move& move) {
    // A step outside any transaction is a transaction of its own.
    if (m_open == 0) {
        begin(TransactionKind::Rename);
        m_own_transaction = true;
    }
    append(journal_line(now_text(), m_open, "move " + quoted(move.from) + " " + quoted(move.to)), true);
}

void Journal::outcome(const RenameResult& result) {
    std::string event = "moved";
    if (result.outcome == RenameOutcome::Taken) event = "taken";
    if (result.outcome == RenameOutcome::Failed)
        event = "failed " + std::to_string(result.error) + " " + quoted(reason(result.error));
    append(journal_line(now_text(), m_open, event), false);
    if (m_own_transaction) {
        m_own_transaction = false;
        end(m_open, result.outcome == RenameOutcome::Renamed);
    }
}

void Journal::flush() {
    if (m_fd >= 0 && m_dirty) append("", true);
}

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
        lock.unlock();
        (void)m_fs.sync_folder(path);
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

RenameResult JournaledFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
    m_journal.announce({from, to});
    const RenameResult result = m_inner.rename_no_replace(from, to);
    m_journal.outcome(result);
    if (result.outcome == RenameOutcome::Renamed) m_sync.request(to);
    return result;
}

void JournaledFileSystem::wait_until_durable() {
    m_sync.wait();
    m_journal.flush();
}

}  // namespace core
