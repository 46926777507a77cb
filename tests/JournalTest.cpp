// SPDX-License-Identifier: GPL-3.0-or-later
// The rename journal on disk: the whole plan flushed before the first file moves, one journal per
// running program, earlier runs carried over, and a group an earlier run left cut short made whole
// from what the disk holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "NothingLost.h"
#include "tests/kit/ScratchMount.h"
#include "tests/kit/TempFolder.h"
#include "core/DurableFileSystem.h"
#include "core/Journal.h"
#include "core/PhotoKinds.h"
#include "core/PosixFileSystem.h"
#include "shim/FaultShim.h"

using core::Journal;
using core::TransactionKind;

namespace {

// Default time for hand-made journal lines. Every stamp in these tests has a fixed width, so
// comparing the texts compares the times.
constexpr const char* kLastRun = "2026-01-01T10:00:00.000Z";

// Reads the file through its own stream, so it sees only what has reached the file, not what a
// writer still holds in memory. A file that cannot be opened gives an empty string, and the
// caller's search or count then fails.
std::string journal_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A one-file rename as an earlier run wrote it down, ended.
std::string one_rename(long id, const std::string& from, const std::string& to, const char* when = kLastRun) {
    // The move carries an empty identity, since these files do not exist on disk. That does for a
    // finished rename; a plan that has to be recovered needs the real identity of each file.
    const core::RenamePlan plan = {TransactionKind::Rename, 0, to, {{{from, to}, {}}}};
    // The end line is what marks the rename as finished. With the plan lines alone the next start
    // would take it for a group cut short.
    return core::plan_lines(when, id, plan) + core::end_line(when, id, {true});
}

// Members are built in the order they are declared: state must stand before fs, which takes its
// path. They go in reverse order, so the fault scope outlives the folders and the file system
// whose calls it may intercept.
struct JournalOnDisk : ::testing::Test {
    fault::Scope shim;
    TempFolder photos;
    TempFolder state;
    core::PosixFileSystem fs{state.path()};

    // A journal left by a program that is no longer running.
    void earlier_journal(const std::string& name, const std::string& lines) const {
        state.write(name, "# an earlier run\n" + lines);
    }
    // The state folder is also handed to fs and may hold other things, so only names that begin
    // with "journal-" are counted.
    std::vector<std::string> journal_names() const {
        std::vector<std::string> names;
        for (const auto& [name, content] : state.contents())
            if (name.rfind("journal-", 0) == 0) names.push_back(name);
        return names;
    }
};

}  // namespace

// Hooks on fsync and renameat2 append to one list as the calls happen, and the expectations then
// read the sequence back. The journal's flush must head the list, three announced renames must be
// in it, and a flush of the folder must follow the last of them.
TEST_F(JournalOnDisk, ThePlanIsOnDiskBeforeTheFirstFileMovesAndTheFolderAfterTheLast) {
    const std::string photo = photos.write("IMG_1.JPG", "jpeg");
    photos.write("IMG_1.CR2", "raw");
    photos.write("IMG_1.xmp", "edits");
    Journal journal(fs, state.path());
    ASSERT_TRUE(journal.recording()) << journal.take_trouble();
    core::DurableFileSystem durable(fs, journal);

    std::vector<std::string> order;
    // The path ends in a slash; dropping it leaves the folder's own name for the hook on its fsync
    // to match.
    const std::string folder = photos.path().substr(0, photos.path().size() - 1);
    fault::before(
        "fsync", [&] { order.push_back("journal flushed"); }, "/journal-");
    for (int i = 0; i < 3; ++i) {
        fault::before("renameat2", [&] {
            // Every file of the group is written down before the first of them moves.
            const std::string text = journal_text(journal.path());
            // Fewer than eight line ends at the moment of a rename gives a different label. The
            // count of "rename" then falls short of three, so a plan written too late fails the
            // test.
            order.push_back(std::count(text.begin(), text.end(), '\n') >= 4 + 4 ? "rename" : "rename unannounced");
        });
        fault::before(
            "fsync", [&] { order.push_back("folder flushed"); }, folder);
    }
    const core::RenameStepResult step = core::rename_group(durable, journal, photo, core::companions_of(durable, photo),
                                                           {"", "beach", "", ".JPG"}, true);
    ASSERT_EQ(step.outcome, core::StepOutcome::Renamed);
    // The folder is flushed behind the user's back, and waited for before "Done:)" and quitting.
    durable.wait_until_durable();
    // front() on an empty list is undefined, so the test has to stop here if no hook ran.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "journal flushed");
    EXPECT_EQ(std::count(order.begin(), order.end(), "rename"), 3);
    const auto last_rename = std::find(order.rbegin(), order.rend(), "rename");
    // Searches backwards from the end and stops at the last rename, so only what came after it
    // counts. With flushed, rename, rename, rename, folder flushed, the last entry is found; with
    // the folder flush before the third rename, the search returns last_rename itself and the
    // check fails.
    EXPECT_NE(std::find(order.rbegin(), last_rename, "folder flushed"), last_rename);

    // Private to the user, and readable as it stands.
    struct stat st {};
    ASSERT_EQ(::stat(journal.path().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string text = journal_text(journal.path());
    EXPECT_NE(text.find(" 1 begin rename files 3 " + core::quoted(photos / "beach") + " ~"), std::string::npos) << text;
    EXPECT_NE(text.find(" 1 move " + core::quoted(photo) + " " + core::quoted(photos / "beach.JPG") + " file "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" 1 end renamed ~"), std::string::npos) << text;
}

TEST_F(JournalOnDisk, AGroupCutShortIsMadeWholeFromWhatTheDiskHolds) {
    // A photo, its RAW file and its sidecar were being renamed to beach.* when the program stopped;
    // each case is how far the disk got (and what others did meanwhile).
    const std::vector<std::string> old_names = {"IMG_1.JPG", "IMG_1.CR2", "IMG_1.xmp"};
    // Paired with old_names by position: entry i here is the new name of entry i there. The plan,
    // the moves and the final check all rely on that.
    const std::vector<std::string> new_names = {"beach.JPG", "beach.CR2", "beach.xmp"};
    // Each file has contents of its own, so a snapshot shows not just which names exist but which
    // file ended up under which name.
    const Tree before = {{"IMG_1.JPG", "jpeg"}, {"IMG_1.CR2", "raw"}, {"IMG_1.xmp", "edits"}};
    const Tree back = before;
    const Tree forth = {{"beach.JPG", "jpeg"}, {"beach.CR2", "raw"}, {"beach.xmp", "edits"}};
    // Takes the tree by value, so the shared one stays as it was. Inserting does not replace a
    // name already present, so the additions must be names the tree lacks.
    auto with = [](Tree tree, const Tree& more) {
        tree.insert(more.begin(), more.end());
        return tree;
    };
    // With both flags false the journal was settled without a word. Either no file had moved, or
    // all had and just the end line was lacking, in which case the rename counts as done and can
    // be taken back.
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> disk;
        Tree expected;
        bool put_right;      // said so in the box
        bool left_alone;     // said so, and nothing moved
        size_t to_take_back;  // renames offered for undo afterwards
    };
    // An ASSERT leaves only this lambda. A failed move is recorded as a failure, but the case
    // carries on with the disk as it is.
    auto move = [](const TempFolder& place, const char* from, const char* to) {
        ASSERT_EQ(::rename((place / from).c_str(), (place / to).c_str()), 0);
    };
    // The cases fix an order of preference. A group partly moved goes back to its old names; if
    // one of those is taken, it goes forward to the new ones; if one of these is taken too, the
    // whole group gets a numbered name. If a planned file is under neither its old nor its new
    // name and another sits there, nothing is moved.
    const Case cases[] = {
        {"nothing moved yet", [](const TempFolder&) {}, back, false, false, 0},
        {"the photo moved", [&](const TempFolder& p) { move(p, "IMG_1.JPG", "beach.JPG"); }, back, true, false, 0},
        {"two moved",
         [&](const TempFolder& p) {
             move(p, "IMG_1.JPG", "beach.JPG");
             move(p, "IMG_1.CR2", "beach.CR2");
         },
         back, true, false, 0},
        {"all moved, the end not written",
         [&](const TempFolder& p) {
             for (size_t i = 0; i < 3; ++i) move(p, old_names[i].c_str(), new_names[i].c_str());
         },
         forth, false, false, 1},
        {"one stepped aside for a new spelling",
         [&](const TempFolder& p) {
             move(p, "IMG_1.JPG", "beach.JPG");
             // The RAW file is now under neither of its planned names, yet it has to come back as
             // IMG_1.CR2, so recovery must also find a file by its temporary name.
             move(p, "IMG_1.CR2", ".dax-renaming-0.tmp");
         },
         back, true, false, 0},
        {"one under both names, linked and not yet unlinked",
         [&](const TempFolder& p) {
             move(p, "IMG_1.JPG", "beach.JPG");
             // A hard link makes both names the same file. Going back therefore means dropping the
             // new name, not moving anything over the old one.
             ASSERT_EQ(::link((p / "IMG_1.CR2").c_str(), (p / "beach.CR2").c_str()), 0);
         },
         back, true, false, 0},
        {"a new name reserved, nothing moved", [](const TempFolder& p) { p.write("beach.JPG", ""); }, back, false, false,
         0},
        {"an old name taken meanwhile",
         [&](const TempFolder& p) {
             move(p, "IMG_1.JPG", "beach.JPG");
             move(p, "IMG_1.CR2", "beach.CR2");
             // Has to come after the move: while the photo still had this name, the write would
             // have gone into the photo itself.
             p.write("IMG_1.JPG", "a stranger");
         },
         with(forth, {{"IMG_1.JPG", "a stranger"}}), true, false, 1},
        {"old and new names taken meanwhile",
         [&](const TempFolder& p) {
             move(p, "IMG_1.JPG", "beach.JPG");
             p.write("IMG_1.JPG", "a stranger");
             // The sidecar had not moved yet, so its new name was still free to be taken.
             // IMG_1.JPG blocks the way back and beach.xmp the way forward, so all three become
             // beach_1.*, even the RAW file, whose own names were both free.
             p.write("beach.xmp", "another stranger");
         },
         with({{"beach_1.JPG", "jpeg"}, {"beach_1.CR2", "raw"}, {"beach_1.xmp", "edits"}},
              {{"IMG_1.JPG", "a stranger"}, {"beach.xmp", "another stranger"}}),
         true, false, 1},
        {"another file under a new name",
         [&](const TempFolder& p) {
             // The planned photo has left both its names, and the file now called beach.JPG has
             // another identity. Matching by name alone would rename the wrong file.
             move(p, "IMG_1.JPG", "elsewhere.JPG");
             p.write("beach.JPG", "looks alike");
         },
         {{"elsewhere.JPG", "jpeg"}, {"IMG_1.CR2", "raw"}, {"IMG_1.xmp", "edits"}, {"beach.JPG", "looks alike"}},
         false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder place;
        TempFolder journals;
        core::RenamePlan plan = {TransactionKind::Rename, 0, place / "beach", {}};
        for (size_t i = 0; i < 3; ++i) {
            const std::string from = place.write(old_names[i], before.at(old_names[i]));
            // The identity is taken before the case disturbs the disk. A rename within the folder
            // keeps it, which is how a file is known again under another name. The file was
            // written just above, so there is an identity to dereference.
            plan.moves.push_back({{from, place / new_names[i]}, *fs.identify(from)});
        }
        // Only the plan is written, with no end line, so the next start sees a group cut short.
        journals.write("journal-20260101-100000-1.txt", core::plan_lines(kLastRun, 1, plan));
        c.disk(place);

        {
            // Constructing the journal does the recovery, so the disk is compared straight after.
            // The block closes this journal before the next one opens; while still open it would
            // count as a running program's and be passed over.
            Journal journal(fs, journals.path());
            EXPECT_EQ(snapshot(place.path()), c.expected);
            EXPECT_EQ(!journal.recovered().empty(), c.put_right);
            EXPECT_EQ(!journal.left_alone().empty(), c.left_alone);
            EXPECT_EQ(journal.earlier_renames().size(), c.to_take_back);
            // A group left alone may be scattered, as with elsewhere.JPG, so being whole under one
            // set of names is asked only of the others.
            if (!c.left_alone) {
                std::vector<std::string> wanted = new_names;
                if (c.expected.count("beach_1.JPG")) wanted = {"beach_1.JPG", "beach_1.CR2", "beach_1.xmp"};
                EXPECT_TRUE(GroupWhole(before, snapshot(place.path()), old_names, wanted));
            }
        }
        // Put right once: the next start finds nothing to do.
        Journal next(fs, journals.path());
        EXPECT_TRUE(next.recovered().empty());
        EXPECT_TRUE(next.left_alone().empty());
        EXPECT_EQ(snapshot(place.path()), c.expected);
    }
}

TEST_F(JournalOnDisk, EarlierRunsAreCarriedOverAndTheirJournalsRemoved) {
    // The two journals overlap in time: this one holds 10:00 and 12:00, the other 11:00. Reading
    // them file by file would give x, z, y; only merging by time gives x, y, z.
    earlier_journal("journal-20260101-100000-11.txt",
                    one_rename(1, "/f/a.jpg", "/f/x.jpg", "2026-01-01T10:00:00.000Z") +
                        one_rename(2, "/f/c.jpg", "/f/z.jpg", "2026-01-01T12:00:00.000Z"));
    earlier_journal("journal-20260101-110000-12.txt", one_rename(1, "/f/b.jpg", "/f/y.jpg", "2026-01-01T11:00:00.000Z"));
    {
        Journal journal(fs, state.path());
        ASSERT_EQ(journal.earlier_renames().size(), 3u);
        EXPECT_EQ(journal.earlier_renames()[0].moves[0].move.to, "/f/x.jpg");  // oldest first, across journals
        EXPECT_EQ(journal.earlier_renames()[1].moves[0].move.to, "/f/y.jpg");
        EXPECT_EQ(journal.earlier_renames()[2].moves[0].move.to, "/f/z.jpg");
        // Removing the folder's path leaves the bare file name. The journal of this run is the
        // only one left, since both earlier ones were taken into it.
        EXPECT_EQ(journal_names(), std::vector<std::string>{journal.path().substr(state.path().size())});
        EXPECT_TRUE(journal.recovered().empty());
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
        // Zero padding keeps text order equal to number order: 00000009 sorts before 00000010,
        // while a bare 9 would sort after 10. The text takes 19 characters and its end mark, well
        // within the buffer.
        std::snprintf(when, sizeof when, "2026-01-01T%08ld", i);  // times compare as text
        text += one_rename(i, "/f/" + std::to_string(i) + ".jpg", "/f/n.jpg", when);
    }
    earlier_journal("journal-20260101-100000-11.txt", text);
    Journal journal(fs, state.path());
    ASSERT_EQ(journal.earlier_renames().size(), Journal::kKeptRenames);
    // The count alone would also hold if the newest had been dropped. The last entry being the
    // highest number shows that the cut falls on the old end.
    EXPECT_EQ(journal.earlier_renames().back().moves[0].move.from, "/f/" + std::to_string(renames) + ".jpg");
}

TEST_F(JournalOnDisk, TwoProgramsAtOnceKeepTheirOwnJournals) {
    earlier_journal("journal-20260101-100000-11.txt", one_rename(1, "/f/a.jpg", "/f/x.jpg"));
    Journal first(fs, state.path());
    const long id = first.begin({TransactionKind::Rename, 0, "/f/y", {{{"/f/b.jpg", "/f/y.jpg"}, {}}}});
    // Opened while first is alive and its plan has no end line, so that journal looks just like
    // one cut short. Second must leave it, and the rename first took over, alone.
    Journal second(fs, state.path());
    // The running program's journal is not taken over, even when it is cut short as it stands.
    EXPECT_EQ(first.earlier_renames().size(), 1u);
    EXPECT_TRUE(second.earlier_renames().empty());
    EXPECT_TRUE(second.recovered().empty());
    EXPECT_TRUE(second.recording());
    EXPECT_NE(first.path(), second.path());
    first.end(id, {false});
    // One journal for each of the two programs; the one from the earlier run went when first took
    // it over.
    EXPECT_EQ(journal_names().size(), 2u);
}

TEST_F(JournalOnDisk, AJournalThatCannotBeUsedIsSaidOnceAndRenamesGoOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount a drive and hand a folder to another user";
    const std::string a = photos.write("a.jpg", "photo a");
    struct Case {
        const char* name;
        std::function<std::string()> folder;  // where the journal is to go
        const char* why;
    };
    const std::string drive = state / "drive";
    ::mkdir(drive.c_str(), 0700);
    ScratchMount mount(drive, "size=1m");
    if (!mount.why().empty()) GTEST_SKIP() << mount.why();
    // Each folder is made ready only when its function is called in the loop, so the drive turns
    // read-only no sooner than its case runs. If that fails, a path under /proc serves instead,
    // where even root cannot make a folder.
    const Case cases[] = {
        {"read-only drive", [&] { return mount.read_only() ? drive + "/state/" : std::string("/proc/no"); },
         "cannot be made"},
        {"another user's folder",
         [&] {
             // The test runs as root, so a folder it makes is root's own until it is handed to
             // another user id.
             const std::string folder = state / "theirs/";
             ::mkdir(folder.c_str(), 0700);
             (void)::chown(folder.c_str(), 65534, 65534);
             return folder;
         },
         "belongs to another user"},
        {"a file where the folder should be", [&] { return state.write("plain", "not a folder") + "/"; },
         "is a file, not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal journal(fs, c.folder());
        EXPECT_FALSE(journal.recording());
        const std::string trouble = journal.take_trouble();
        EXPECT_EQ(trouble.rfind("Renames are not recorded this time", 0), 0u) << trouble;
        EXPECT_NE(trouble.find(c.why), std::string::npos) << trouble;
        // Taking the message clears it, so the user is told once and not at every rename.
        EXPECT_EQ(journal.take_trouble(), "");
        core::DurableFileSystem durable(fs, journal);
        const core::RenameStepResult step =
            core::rename_group(durable, journal, photos / "a.jpg", {}, {"", "b", "", ".jpg"}, true);
        EXPECT_EQ(step.outcome, core::StepOutcome::Renamed);
        // Without a journal there is no record to point to, and the id is 0; recorded groups are
        // numbered from 1.
        EXPECT_EQ(step.record_id, 0);
        // Puts the photo back under its first name, which the next case needs to start from.
        ASSERT_EQ(::rename((photos / "b.jpg").c_str(), a.c_str()), 0);
    }
}

TEST_F(JournalOnDisk, AGroupCutShortOnACardOutOfItsSlotIsPutRightOnceItIsBack) {
    TempFolder card;
    const std::string folder = card / "DCIM/";
    ::mkdir(folder.c_str(), 0700);
    core::RenamePlan plan = {TransactionKind::Rename, 0, folder + "beach", {}};
    // The ending also serves as the file's contents, so the snapshot at the end tells the two
    // files apart.
    for (const char* tail : {".JPG", ".CR2"}) {
        const std::string from = card.write(std::string("DCIM/IMG_1") + tail, tail);
        plan.moves.push_back({{from, folder + "beach" + tail}, *fs.identify(from)});
    }
    // One of the two files has moved, which leaves the group half renamed.
    ASSERT_EQ(::rename((folder + "IMG_1.JPG").c_str(), (folder + "beach.JPG").c_str()), 0);
    earlier_journal("journal-20260101-100000-1.txt", core::plan_lines(kLastRun, 1, plan));
    // The card is pulled before the next start.
    ASSERT_EQ(::rename((card / "DCIM").c_str(), (card / "away").c_str()), 0);
    {
        // This start takes over the old journal but cannot reach the folder. It must carry the
        // group on as still unfinished, or the start after would have nothing to put right.
        Journal journal(fs, state.path());
        ASSERT_EQ(journal.left_alone().size(), 1u);
        EXPECT_NE(journal.left_alone()[0].find("cannot be reached now"), std::string::npos) << journal.left_alone()[0];
    }
    // Back in its slot: the start after puts the group right.
    ASSERT_EQ(::rename((card / "away").c_str(), (card / "DCIM").c_str()), 0);
    Journal journal(fs, state.path());
    EXPECT_EQ(journal.recovered().size(), 2u);
    EXPECT_EQ(snapshot(folder), (Tree{{"IMG_1.JPG", ".JPG"}, {"IMG_1.CR2", ".CR2"}}));
    EXPECT_TRUE(Journal(fs, state.path()).recovered().empty());
}
