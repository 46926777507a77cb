// SPDX-License-Identifier: GPL-3.0-or-later
// The rename journal: each rename, undo or redo written down and flushed before it touches the disk,
// so that a run that ends in the middle of one (killed, power lost, card pulled) is put right at the
// next start, and so that renames can be taken back after a restart.
//
// One journal per running program, a plain text file in the user's state folder (JournalFormat says
// what its lines hold). At start-up the journals of runs that have ended are taken over: what they
// left cut short is put right (Recovery), their history carried into the new journal, and they are
// removed. The journal never says less than what happened on disk: when a line cannot be written,
// the transaction it belongs to is taken out of the journal again, or failing that, start-up finds
// how far it got from the disk itself.
#pragma once

#include <string>
#include <vector>

#include "FileSystem.h"
#include "JournalFormat.h"
#include "RenameStep.h"

namespace core {

// The folder of the program's journals: $XDG_STATE_HOME (when it is an absolute path) or
// ~/.local/state, then a folder named after the program. Ends with "/".
std::string default_journal_folder();

class Journal : public RenameRecord {
public:
    // The most renames of earlier runs that start-up carries over; the current run keeps all of its own.
    static constexpr size_t kKeptRenames = 5000;

    // Opens this run's journal in folder, after taking over the journals of runs that have ended;
    // fs is what their files are put right through. Never throws: when the journal cannot be used,
    // take_trouble() says why and nothing is recorded.
    Journal(FileSystem& fs, std::string folder);
    ~Journal() override;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool recording() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    // What start-up put right after an earlier run was cut short, one sentence a file.
    const std::vector<std::string>& recovered() const { return m_recovered; }
    // What start-up found and left as it was: damaged or unreadable journals, renames it could not
    // make whole.
    const std::vector<std::string>& left_alone() const { return m_left_alone; }
    // Why the journal is not in use, once; "" when all is well or when it was said already.
    std::string take_trouble();

    // Renames of earlier runs that can still be taken back, oldest first.
    const std::vector<RecordedRename>& earlier_renames() const { return m_earlier; }

    long begin(const RenamePlan& plan) override;
    void end(long id, const std::vector<bool>& standing) override;
    void pass_over(long of) override;
    // Everything written so far is on disk once this returns.
    void flush();

private:
    void take_over(FileSystem& fs);
    bool create(const std::string& carried);
    bool append(const std::string& lines, bool durable);
    void give_up(const std::string& why);

    std::string m_folder, m_path;
    int m_fd = -1;
    long long m_size = 0;  // of the journal file, as written
    bool m_dirty = false;
    long m_last_id = 0;
    long m_open = 0;                 // the transaction begun and not yet ended, 0 for none
    long long m_open_at = -1;        // where its lines start in the file
    std::string m_trouble;
    bool m_told = false;
    std::vector<std::string> m_recovered;
    std::vector<std::string> m_left_alone;
    std::vector<RecordedRename> m_earlier;
};

}  // namespace core
