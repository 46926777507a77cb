// SPDX-License-Identifier: GPL-3.0-or-later
// The rename journal: lines a person can read that survive a torn or damaged line, flushed before
// the step they announce, one journal per running program, earlier runs put right and carried over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "NothingLost.h"
#include "tests/kit/ScratchMount.h"
#include "tests/kit/TempFolder.h"
#include "core/Journal.h"
#include "core/PosixFileSystem.h"
#include "shim/FaultShim.h"

using core::Journal;
using core::JournalStep;
using core::Move;
using core::TransactionKind;

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines a rename of these files leaves in a journal, ended or cut short after `steps` lines.
std::string rename_lines(long id, const std::vector<Move>& moves, const char* when = "2026-01-01T10:00:00.000Z",
                         bool ended = true) {
    std::string text = core::journal_line(when, id, "begin rename");
    for (const Move& move : moves) {
        text += core::journal_line(when, id, "move " + core::quoted(move.from) + " " + core::quoted(move.to));
        text += core::journal_line(when, id, "moved");
    }
    if (ended) text += core::journal_line(when, id, "end renamed");
    return text;
}

struct JournalOnDisk : ::testing::Test {
    fault::Scope shim;
    TempFolder photos;
    TempFolder state;
    core::PosixFileSystem fs{state.path()};

    // A journal left by a program that is no longer running.
    void earlier_journal(const std::string& name, const std::string& lines) const {
        state.write(name, "# an earlier run\n" + lines);
    }
    std::vector<std::string> journal_names() const {
        std::vector<std::string> names;
        for (const auto& [name, content] : state.contents())
            if (name.rfind("journal-", 0) == 0) names.push_back(name);
        return names;
    }
};

}  // namespace

TEST(JournalFormat, LinesReadBackWhateverThePathsHold) {
    const std::vector<Move> moves = {
        {"/f/IMG 0001.JPG", "/f/a \"quoted\" name.JPG"},
        {"/f/back\\slash", "/f/new\nline\ttab"},
        {std::string("/f/latin1 \xe9.jpg"), "/f/\xC3\xA9t\xC3\xA9.jpg"},
    };
    const core::JournalContents contents = core::parse_journal(rename_lines(7, moves));
    EXPECT_EQ(contents.damaged_lines, 0);
    EXPECT_FALSE(contents.torn_end);
    ASSERT_EQ(contents.transactions.size(), 1u);
    const core::Transaction& t = contents.transactions[0];
    EXPECT_EQ(t.id, 7);
    EXPECT_TRUE(t.ended);
    EXPECT_TRUE(t.changed);
    EXPECT_EQ(core::net_moves(t.steps), moves);
    // One line an event, readable as it stands.
    EXPECT_NE(rename_lines(7, moves).find("7 move \"/f/IMG 0001.JPG\" \"/f/a \\\"quoted\\\" name.JPG\" ~"),
              std::string::npos);
}

TEST(JournalFormat, TornAndDamagedLinesArePassedOver) {
    const std::string whole = rename_lines(1, {{"/f/a.jpg", "/f/b.jpg"}}) + rename_lines(2, {{"/f/c.jpg", "/f/d.jpg"}});
    const size_t second = whole.find("2 begin") - 25;  // the start of the second rename's first line
    struct Case {
        const char* name;
        std::string text;
        int damaged;
        bool torn;
        size_t standing;  // renames read back whole
    };
    std::string flipped = whole;
    flipped[whole.find("/f/c.jpg") + 3] = 'x';  // one byte of a path changed on disk
    std::string garbage = whole;
    garbage.insert(second, "\x01\x02 not a line at all\n");
    const Case cases[] = {
        {"whole", whole, 0, false, 2},
        {"last line torn", whole.substr(0, whole.size() - 5), 0, true, 1},
        {"a path damaged", flipped, 1, false, 1},
        {"a stray line", garbage, 1, false, 2},
        {"empty", "", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::JournalContents contents = core::parse_journal(c.text);
        EXPECT_EQ(contents.damaged_lines, c.damaged);
        EXPECT_EQ(contents.torn_end, c.torn);
        EXPECT_EQ(core::standing_renames(contents.transactions).size(), c.standing);
    }
}

TEST(JournalFormat, StandingRenamesFollowUndoAndRedo) {
    const char* when = "2026-01-01T10:00:00.000Z";
    std::string text = rename_lines(1, {{"/f/a.jpg", "/f/x.jpg"}}) + rename_lines(2, {{"/f/b.jpg", "/f/y.jpg"}});
    // A new spelling on a card: through a temporary name, one move in the end.
    text += core::journal_line(when, 3, "begin rename");
    for (const auto& [from, to] :
         {std::pair{"/c/IMG.JPG", "/c/.dax-renaming-0.tmp"}, {"/c/.dax-renaming-0.tmp", "/c/img.jpg"}}) {
        text += core::journal_line(when, 3, "move " + core::quoted(from) + " " + core::quoted(to));
        text += core::journal_line(when, 3, "moved");
    }
    text += core::journal_line(when, 3, "end renamed");
    // A rename refused: no move stands.
    text += core::journal_line(when, 4, "begin rename");
    text += core::journal_line(when, 4, "move \"/f/c.jpg\" \"/f/z.jpg\"");
    text += core::journal_line(when, 4, "failed 13 \"Permission denied\"");
    text += core::journal_line(when, 4, "end unchanged");
    // The second taken back, then renamed again.
    text += core::journal_line(when, 5, "begin undo 2");
    text += core::journal_line(when, 5, "move \"/f/y.jpg\" \"/f/b.jpg\"");
    text += core::journal_line(when, 5, "moved");
    text += core::journal_line(when, 5, "end renamed");
    text += core::journal_line(when, 6, "begin redo 2");
    text += core::journal_line(when, 6, "move \"/f/b.jpg\" \"/f/y.jpg\"");
    text += core::journal_line(when, 6, "moved");
    text += core::journal_line(when, 6, "end renamed");
    // The first taken back for good.
    text += core::journal_line(when, 7, "begin undo 1");
    text += core::journal_line(when, 7, "move \"/f/x.jpg\" \"/f/a.jpg\"");
    text += core::journal_line(when, 7, "moved");
    text += core::journal_line(when, 7, "end renamed");

    const auto standing = core::standing_renames(core::parse_journal(text).transactions);
    ASSERT_EQ(standing.size(), 2u);
    EXPECT_EQ(standing[0].moves, (std::vector<Move>{{"/c/IMG.JPG", "/c/img.jpg"}}));
    EXPECT_EQ(standing[1].id, 6);
    EXPECT_EQ(standing[1].moves, (std::vector<Move>{{"/f/b.jpg", "/f/y.jpg"}}));
}

TEST_F(JournalOnDisk, EachStepIsOnDiskBeforeItIsMadeAndItsFolderAfter) {
    const std::string a = photos.write("a.jpg", "photo a");
    Journal journal(fs, state.path());
    ASSERT_TRUE(journal.recording()) << journal.take_trouble();
    core::JournaledFileSystem journaled(fs, journal);

    std::vector<std::string> order;
    fault::before(
        "fsync", [&] { order.push_back("journal flushed"); }, "/journal-");
    fault::before("renameat2", [&] { order.push_back("rename"); });
    fault::before(
        "fsync", [&] { order.push_back("folder flushed"); }, photos.path().substr(0, photos.path().size() - 1));
    const long id = journal.begin(TransactionKind::Rename);
    EXPECT_EQ(journaled.rename_no_replace(a, photos / "b.jpg").outcome, core::RenameOutcome::Renamed);
    journal.end(id, true);
    // The folder is flushed behind the user's back, and waited for before "Done:)" and quitting.
    journaled.wait_until_durable();
    EXPECT_EQ(order, (std::vector<std::string>{"journal flushed", "rename", "folder flushed"}));

    // Private to the user, and readable as it stands.
    struct stat st {};
    ASSERT_EQ(::stat(journal.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = read_text(journal.path());
    EXPECT_NE(text.find(" 1 move " + core::quoted(a) + " " + core::quoted(photos / "b.jpg") + " ~"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" 1 end renamed ~"), std::string::npos) << text;
}

TEST_F(JournalOnDisk, AnUnfinishedRenameIsTakenBackAtTheNextStart) {
    // Cut short at each point of a rename through a temporary name: the journal says what was
    // announced, the disk what happened.
    const std::string tmp = ".dax-renaming-0.tmp";
    struct Case {
        const char* name;
        Tree files;         // on disk when the program stopped
        int steps_written;  // of the two steps' lines: move, moved, move, moved
        Tree expected;
        bool noted;
    };
    const Case cases[] = {
        {"announced, not made", {{"IMG.JPG", "photo"}}, 1, {{"IMG.JPG", "photo"}}, false},
        {"made, not noted", {{tmp, "photo"}}, 1, {{"IMG.JPG", "photo"}}, true},
        {"between the steps", {{tmp, "photo"}}, 2, {{"IMG.JPG", "photo"}}, true},
        {"second made, not noted", {{"img.jpg", "photo"}}, 3, {{"IMG.JPG", "photo"}}, true},
        {"both made, no end", {{"img.jpg", "photo"}}, 4, {{"IMG.JPG", "photo"}}, true},
        {"old name taken meanwhile",
         {{tmp, "photo"}, {"IMG.JPG", "another"}},
         2,
         {{"IMG_1.JPG", "photo"}, {"IMG.JPG", "another"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder place;
        TempFolder journals;
        for (const auto& [name, content] : c.files) place.write(name, content);
        const Tree before = snapshot(place.path());
        const char* when = "2026-01-01T10:00:00.000Z";
        const std::string lines[] = {
            core::journal_line(when, 1, "move " + core::quoted(place / "IMG.JPG") + " " + core::quoted(place / tmp)),
            core::journal_line(when, 1, "moved"),
            core::journal_line(when, 1, "move " + core::quoted(place / tmp) + " " + core::quoted(place / "img.jpg")),
            core::journal_line(when, 1, "moved"),
        };
        std::string text = core::journal_line(when, 1, "begin rename");
        for (int i = 0; i < c.steps_written; ++i) text += lines[i];
        journals.write("journal-20260101-100000-1.txt", text);

        Journal journal(fs, journals.path());
        EXPECT_EQ(snapshot(place.path()), c.expected);
        EXPECT_EQ(journal.recovered().size(), c.noted ? 1u : 0u);
        EXPECT_TRUE(journal.earlier_renames().empty());
        std::set<std::string> renamed;
        for (const auto& [name, content] : before) renamed.insert(name);
        EXPECT_TRUE(NothingLost(before, snapshot(place.path()), renamed));
        // Put right once: the next start finds nothing to do.
        EXPECT_EQ(Journal(fs, journals.path()).recovered().size(), 0u);
    }
}

TEST_F(JournalOnDisk, EarlierRunsAreCarriedOverAndTheirJournalsRemoved) {
    earlier_journal("journal-20260101-100000-11.txt",
                    rename_lines(1, {{"/f/a.jpg", "/f/x.jpg"}}, "2026-01-01T10:00:00.000Z") +
                        rename_lines(2, {{"/f/c.jpg", "/f/z.jpg"}}, "2026-01-01T12:00:00.000Z"));
    earlier_journal("journal-20260101-110000-12.txt",
                    rename_lines(1, {{"/f/b.jpg", "/f/y.jpg"}}, "2026-01-01T11:00:00.000Z"));
    std::string carried_path;
    {
        Journal journal(fs, state.path());
        ASSERT_EQ(journal.earlier_renames().size(), 3u);
        EXPECT_EQ(journal.earlier_renames()[0].moves[0].to, "/f/x.jpg");  // oldest first, across journals
        EXPECT_EQ(journal.earlier_renames()[1].moves[0].to, "/f/y.jpg");
        EXPECT_EQ(journal.earlier_renames()[2].moves[0].to, "/f/z.jpg");
        EXPECT_EQ(journal_names(), std::vector<std::string>{journal.path().substr(state.path().size())});
        EXPECT_TRUE(journal.recovered().empty());
        carried_path = journal.path();
    }
    // The next run carries them again, with nothing of its own added.
    Journal next(fs, state.path());
    EXPECT_EQ(next.earlier_renames().size(), 3u);
    EXPECT_EQ(journal_names().size(), 1u);
}

TEST_F(JournalOnDisk, KeptBoundedToTheNewestRenames) {
    std::string text;
    const long renames = static_cast<long>(Journal::kKeptRenames) + 10;
    for (long i = 1; i <= renames; ++i) {
        char when[40];
        std::snprintf(when, sizeof when, "2026-01-01T%08ld", i);  // times compare as text
        text += rename_lines(i, {{"/f/" + std::to_string(i) + ".jpg", "/f/n.jpg"}}, when);
    }
    earlier_journal("journal-20260101-100000-11.txt", text);
    Journal journal(fs, state.path());
    ASSERT_EQ(journal.earlier_renames().size(), Journal::kKeptRenames);
    EXPECT_EQ(journal.earlier_renames().back().moves[0].from, "/f/" + std::to_string(renames) + ".jpg");
    // This run's own renames are never dropped, however many.
    for (int i = 0; i < 3; ++i) journal.end(journal.begin(TransactionKind::Rename), false);
    EXPECT_EQ(journal.earlier_renames().size(), Journal::kKeptRenames);
}

TEST_F(JournalOnDisk, TwoProgramsAtOnceKeepTheirOwnJournals) {
    earlier_journal("journal-20260101-100000-11.txt", rename_lines(1, {{"/f/a.jpg", "/f/x.jpg"}}));
    Journal first(fs, state.path());
    const long id = first.begin(TransactionKind::Rename);
    Journal second(fs, state.path());
    // The running program's journal is not taken over, even when it is cut short as it stands.
    EXPECT_EQ(first.earlier_renames().size(), 1u);
    EXPECT_TRUE(second.earlier_renames().empty());
    EXPECT_TRUE(second.recovered().empty());
    EXPECT_TRUE(second.recording());
    EXPECT_NE(first.path(), second.path());
    first.end(id, false);
    EXPECT_EQ(journal_names().size(), 2u);
}

TEST_F(JournalOnDisk, AJournalThatCannotBeUsedIsSaidOnceAndRenamesGoOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount a drive and hand a folder to another user";
    const std::string a = photos.write("a.jpg", "photo a");
    struct Case {
        const char* name;
        std::function<std::string()> folder;  // where the journal is to go
    };
    const std::string drive = state / "drive";
    ::mkdir(drive.c_str(), 0700);
    ScratchMount mount(drive, "size=1m");
    if (!mount.why().empty()) GTEST_SKIP() << mount.why();
    const Case cases[] = {
        {"read-only drive", [&] { return mount.read_only() ? drive + "/state/" : std::string("/proc/no"); }},
        {"another user's folder",
         [&] {
             const std::string folder = state / "theirs/";
             ::mkdir(folder.c_str(), 0700);
             (void)::chown(folder.c_str(), 65534, 65534);
             return folder;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal(fs, c.folder());
        EXPECT_FALSE(journal.recording());
        const std::string trouble = journal.take_trouble();
        EXPECT_EQ(trouble.rfind("Renames are not recorded this time", 0), 0u) << trouble;
        EXPECT_EQ(journal.take_trouble(), "");
        core::JournaledFileSystem journaled(fs, journal);
        journal.end(journal.begin(TransactionKind::Rename), false);
        ASSERT_EQ(journaled.rename_no_replace(photos / "a.jpg", photos / "b.jpg").outcome,
                  core::RenameOutcome::Renamed);
        ASSERT_EQ(journaled.rename_no_replace(photos / "b.jpg", photos / "a.jpg").outcome,
                  core::RenameOutcome::Renamed);
    }
}
