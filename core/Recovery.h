// SPDX-License-Identifier: GPL-3.0-or-later
// Putting right, at start-up, a rename, undo or redo that an earlier run did not finish. The journal
// says what was planned; the disk, looked at file by file (by what identifies each file, not by its
// name alone), says how far it got. A group is made whole: every file back under its old name, or,
// where an old name was taken meanwhile, every file under its new one (with one counter for all when
// those are taken too). Nothing is moved over another entry, and nothing of a group is moved at all
// when one of its files cannot be found.
#pragma once

#include <string>
#include <vector>

#include "FileSystem.h"
#include "JournalFormat.h"

namespace core {

struct Recovery {
    // Sentences for the user about what was put right; none when nothing had to be.
    std::vector<std::string> put_right;
    // Sentences about what could not be put right and was left as it is.
    std::vector<std::string> left_alone;
    // Its files cannot be reached now (a card not in its slot): to be tried again at a later start.
    bool try_later = false;
    // Which of the transaction's moves stand now, and under which names.
    std::vector<bool> standing;
    std::vector<FileMove> moves;
};

// Puts right a transaction that was cut short (not ended, not damaged), checking the disk after.
Recovery recover(FileSystem& fs, const Transaction& transaction);

// What to say of a damaged transaction, whose files are left as they are: nothing when all of them
// still have their old names (its plan was being written when the program stopped).
std::vector<std::string> describe_damaged(FileSystem& fs, const Transaction& transaction);

}  // namespace core
