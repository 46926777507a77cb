// SPDX-License-Identifier: GPL-3.0-or-later
// The rename journal's text: one line an event, each ending with " ~" and a check of the line, so
// that a line torn by a crash or damaged later is recognised; and the parser that reads it back as
// transactions. Pure: no file is touched here.
//
//   2026-12-14T12:03:01.120Z 4 begin rename files 3 "/p/beach" name "beach" ~1a2b3c4d
//   2026-12-14T12:03:01.120Z 4 move "/p/IMG_1.JPG" "/p/beach.JPG" file 2049:1311:524288:1765713781123456789 ~...
//   (one move line a file, all written and flushed together before the first file moves)
//   2026-12-14T12:03:01.125Z 4 end renamed ~...      (or "end unchanged", or "end kept 0,2")
//   2026-12-14T12:05:00.000Z 5 begin undo 4 files 3 "/p/IMG_1" ~...
//   2026-12-14T12:06:00.000Z 6 pass-over 4 ~...      (rename 4 could not be taken back: offered no more)
//   2026-12-14T12:07:00.000Z 0 took-over "journal-20261214-120000-77.txt" ~...
//   ... 7 end unsettled ~...                        (cut short earlier, its folder out of reach: try again)
//
// A rename's "name" is what the user typed for it, offered again when a name is typed later; a rename
// the user typed no name for has none. Journals of earlier versions wrote no name, and announced each
// step on its own ("move" without a file, then "moved", "taken" or "failed"); they are still read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "RenameStep.h"

namespace core {

// One user-level rename, undo or redo as read back from a journal.
struct Transaction {
    long id = 0;
    TransactionKind kind = TransactionKind::Rename;
    long of = 0;  // the rename an undo or redo is about
    std::string when;
    std::string stem;             // as planned; empty in older journals
    std::string name;             // a rename's name as typed; empty in older journals and when none was typed
    std::vector<FileMove> moves;  // as planned; in older journals each file's first name and last one
    // For older journals, the names each file was given on the way (a temporary name).
    std::vector<std::vector<std::string>> via;
    bool ended = false;
    std::vector<bool> standing;  // once ended: which moves stand
    // Lines of it are missing or damaged, so what it did cannot be known whole: its files are left alone.
    bool damaged = false;
    // Cut short in a run before the last, whose files could not be reached then: carried over to be
    // put right once they can.
    bool unsettled = false;
};

// What a journal file holds, as far as its lines could be read.
struct JournalContents {
    std::vector<Transaction> transactions;  // in the order they began
    std::vector<long> passed_over;          // renames not to be offered for taking back
    std::vector<std::string> took_over;     // journals whose history this one carries
    int damaged_lines = 0;                  // failing their check or out of place, passed over
    bool torn_end = false;                  // the last line was cut short
};

// A rename that can still be taken back: when it was made and every file it renamed (one photo,
// or a photo and the files that go with it).
struct RecordedRename {
    long id = 0;
    std::string when;
    std::vector<FileMove> moves;
    std::string name = {};  // as the user typed it; empty when not known
};

// One journal line for the event, with its check and line end.
std::string journal_line(std::string_view when, long id, std::string_view event);
// A path as a journal line shows it: in double quotes, with \" \\ and control bytes escaped.
std::string quoted(std::string_view path);
// The lines that write a plan down, begin and moves, under the given number.
std::string plan_lines(std::string_view when, long id, const RenamePlan& plan);
// The line that ends transaction id, saying which of its moves stand.
std::string end_line(std::string_view when, long id, const std::vector<bool>& standing);
// The line that marks transaction id as cut short and still to be put right.
std::string unsettled_line(std::string_view when, long id);

// Reads a journal's text; a torn last line is noted, lines that fail their check are counted, and
// both are passed over. A transaction with a line missing or damaged is marked damaged.
JournalContents parse_journal(std::string_view text);
// The renames still standing after the journal's undos, redos and passes, oldest first. Damaged
// transactions and those not ended count for nothing.
std::vector<RecordedRename> standing_renames(const std::vector<Transaction>& transactions,
                                             const std::vector<long>& passed_over = {});

}  // namespace core
