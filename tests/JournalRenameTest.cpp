// SPDX-License-Identifier: GPL-3.0-or-later
// Renames through the journal as a user makes them: the program killed at each step of a group
// rename and started again, a journal that fails or is damaged, undo and redo of earlier runs'
// renames checked against the files themselves, and Ctrl+Z while a name is being typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FakeView.h"
#include "NothingLost.h"
#include "tests/kit/EnterDriver.h"
#include "tests/kit/ScratchMount.h"
#include "tests/kit/TempFolder.h"
#include "core/DurableFileSystem.h"
#include "core/Journal.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"
#include "shim/FaultShim.h"

namespace {

// One run of the program: its journal, the file system that flushes behind it, and the core with a
// recording window.
struct ProgramRun {
    core::PosixFileSystem disk;
    core::Journal journal;
    core::DurableFileSystem fs;
    FakeView view;
    core::Renamer renamer;

    explicit ProgramRun(const std::string& state) : disk(state), journal(disk, state), fs(disk, journal), renamer(view, fs) {
        renamer.use_journal(journal);
    }
    // Lists the photos, shows the first, and names each in turn.
    void rename(const std::vector<std::string>& photos, const std::vector<std::string>& names) {
        kit::list_and_show(renamer, photos);
        for (const std::string& name : names) kit::type_and_enter(renamer, view, name);
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const std::string& line : view.log)
            if (line.rfind("box ", 0) == 0) texts.push_back(line.substr(4));
        return texts;
    }
};

void kill_now() { ::kill(::getpid(), SIGKILL); }

// Runs work in a child process, which the armed fault kills; false when it ended any other way.
bool killed_while(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::string whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct JournalRename : ::testing::Test {
    fault::Scope shim;
    TempFolder photos;
    TempFolder state;
};

// A photo shot as RAW + JPEG with a sidecar, and a photo after it in the list.
const Tree kShot = {{"IMG_1.JPG", "jpeg"}, {"IMG_1.CR2", "raw"}, {"IMG_1.xmp", "edits"}, {"next.jpg", "next"}};
const std::vector<std::string> kOld = {"IMG_1.JPG", "IMG_1.CR2", "IMG_1.xmp"};
const std::vector<std::string> kNew = {"beach.JPG", "beach.CR2", "beach.xmp"};

std::vector<std::string> put_shot(const TempFolder& place) {
    for (const auto& [name, content] : kShot) place.write(name, content);
    return {place / "IMG_1.JPG", place / "next.jpg"};
}

}  // namespace

TEST_F(JournalRename, KilledAtAnyStepOfAGroupRenameTheGroupStaysWhole) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> arm;
        bool renamed;  // the group stands under its new names once the next start is over
    };
    // The photo moves first, then its RAW file, then its sidecar.
    const Case cases[] = {
        {"while the plan is written", [](const std::string&) { fault::before("write", kill_now, "/journal-"); }, false},
        {"plan written, nothing moved",
         [](const std::string& f) { fault::before("renameat2", kill_now, f + "IMG_1.JPG -> "); }, false},
        {"the photo moved", [](const std::string& f) { fault::before("renameat2", kill_now, f + "IMG_1.CR2 -> "); },
         false},
        {"two moved", [](const std::string& f) { fault::before("renameat2", kill_now, f + "IMG_1.xmp -> "); }, false},
        {"all moved, the end not written",
         [](const std::string& f) {
             fault::before(
                 "renameat2", [] { fault::before("write", kill_now, "/journal-"); }, f + "IMG_1.xmp -> ");
         },
         true},
        {"the sidecar refused, going back half way",
         [](const std::string& f) {
             fault::fail("renameat2", EIO, f + "IMG_1.xmp -> ", 0, true);
             fault::before("renameat2", kill_now, f + "beach.JPG -> ");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder place;
        TempFolder journals;
        const std::vector<std::string> listed = put_shot(place);
        const Tree before = snapshot(place.path());
        ASSERT_TRUE(killed_while([&] {
            ProgramRun run(journals.path());
            c.arm(place.path());
            run.rename(listed, {"beach"});
        }));
        fault::reset();

        ProgramRun next(journals.path());
        const Tree after = snapshot(place.path());
        EXPECT_TRUE(GroupWhole(before, after, kOld, kNew));
        EXPECT_TRUE(NothingLost(before, after, {kOld.begin(), kOld.end()}));
        EXPECT_EQ(after.count("beach.JPG"), c.renamed ? 1u : 0u);
        // A rename that stands can be taken back, whole.
        EXPECT_EQ(next.renamer.can_undo(), c.renamed);
        next.renamer.undo();
        EXPECT_EQ(snapshot(place.path()), before);
    }
}

TEST_F(JournalRename, KilledInTheMiddleOfALetterCaseRenameOnAMemoryCard) {
    ExfatCard card;
    if (!card.why().empty()) GTEST_SKIP() << "no real case-insensitive drive here: " << card.why();
    struct Case {
        const char* name;
        std::function<void()> arm;
        bool renamed;
    };
    // On exFAT a rename reserves its new name, then renames onto it; a new spelling takes two such
    // renames, through a temporary name.
    const Case cases[] = {
        {"before stepping aside", [] { fault::before("rename", kill_now, ".dax-renaming-"); }, false},
        {"temporary name reserved", [] { fault::before("rename", kill_now, "IMG_0001.JPG -> "); }, false},
        {"stepped aside under the temporary name", [] { fault::before("open", kill_now, "img_0001.JPG"); }, false},
        {"new spelling reserved", [] { fault::before("rename", kill_now, ".tmp -> "); }, false},
        {"new spelling made, the end not written",
         [] {
             fault::before(
                 "rename", [] { fault::before("write", kill_now, "/journal-"); }, ".tmp -> ");
         },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = card.path() + "case" + std::to_string(++n) + "/";
        ::mkdir(folder.c_str(), 0755);
        TempFolder journals;
        const std::string photo = folder + "IMG_0001.JPG";
        std::ofstream(photo, std::ios::binary) << "photo";
        const Tree before = snapshot(folder);
        ASSERT_TRUE(killed_while([&] {
            ProgramRun run(journals.path());
            c.arm();
            run.rename({photo, folder + "next.JPG"}, {"img_0001"});
        }));
        fault::reset();
        ProgramRun next(journals.path());
        // Under its old name or its new one, never the temporary one, and nothing else there.
        EXPECT_EQ(snapshot(folder), (c.renamed ? Tree{{"img_0001.JPG", "photo"}} : before));
    }
}

TEST_F(JournalRename, UndoAfterARestartThenRedo) {
    std::vector<std::string> listed;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) listed.push_back(photos.write(name, name));
    const Tree before = snapshot(photos.path());
    {
        ProgramRun first(state.path());
        first.rename(listed, {"x", "y", "z"});
    }

    ProgramRun next(state.path());
    EXPECT_TRUE(next.boxes().empty());
    ASSERT_TRUE(next.renamer.can_undo());
    next.renamer.undo();
    EXPECT_EQ(next.view.name, "c");
    EXPECT_TRUE(next.view.name_selected);
    next.renamer.undo();
    next.renamer.undo();
    EXPECT_FALSE(next.renamer.can_undo());
    EXPECT_EQ(snapshot(photos.path()), before);
    // Each photo taken back stands in the list again, in the order they were named.
    EXPECT_EQ(next.renamer.photo_list().entries(), (std::vector<std::string>{listed[0], listed[1], listed[2]}));
    EXPECT_EQ(next.renamer.current_photo(), listed[0]);

    ASSERT_TRUE(next.renamer.can_redo());
    next.renamer.redo_rename();
    EXPECT_EQ(photos.contents().count("x.jpg"), 1u);
    EXPECT_EQ(next.renamer.photo_list().entries(), (std::vector<std::string>{listed[1], listed[2]}));
    EXPECT_EQ(next.renamer.current_photo(), listed[1]);
    // A new rename ends what can be made again.
    next.view.name = "y";
    next.renamer.btVaiClick();
    EXPECT_FALSE(next.renamer.can_redo());
    EXPECT_TRUE(NothingLost(before, snapshot(photos.path()), {"a.jpg", "b.jpg"}));
}

TEST_F(JournalRename, UndoMovesOnlyTheFileThatWasRenamedAndPassesOverWhatItCannotTakeBack) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;  // done by hand between two runs to the second rename's file
        const char* box;
    };
    const Case cases[] = {
        {"another file put under its name",
         [&] {
             ::rename((photos / "y.jpg").c_str(), (photos / "sunset.jpg").c_str());
             ::rename((photos / "c.jpg").c_str(), (photos / "y.jpg").c_str());
         },
         "Cannot undo the rename: \""},
        {"moved away", [&] { ::rename((photos / "y.jpg").c_str(), (photos / "elsewhere.jpg").c_str()); },
         "Cannot undo the rename of \""},
        {"its old name taken", [&] { photos.write("b.jpg", "a newcomer"); },
         "Cannot undo the rename: another file is called"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder journals;
        for (const auto& [name, content] : photos.contents()) ::unlink((photos / name).c_str());
        photos.write("c.jpg", "not renamed by the program");
        {
            ProgramRun first(journals.path());
            first.rename({photos.write("a.jpg", "photo a"), photos.write("b.jpg", "photo b"),
                          photos.write("d.jpg", "photo d")},
                         {"x", "y"});
        }
        c.meanwhile();
        const Tree before = snapshot(photos.path());
        {
            ProgramRun next(journals.path());
            next.renamer.undo();
            // Nothing moved, and the box says which file is at stake.
            EXPECT_EQ(snapshot(photos.path()), before);
            ASSERT_EQ(next.boxes().size(), 1u);
            EXPECT_EQ(next.boxes()[0].rfind(c.box, 0), 0u) << next.boxes()[0];
            EXPECT_TRUE(next.renamer.photo_list().entries().empty());
            // Passed over: the next undo takes back the rename before it.
            ASSERT_TRUE(next.renamer.can_undo());
            next.renamer.undo();
            EXPECT_EQ(photos.contents().at("a.jpg"), "photo a");
            EXPECT_FALSE(next.renamer.can_undo());
        }
        // And not offered again after a restart.
        ProgramRun later(journals.path());
        EXPECT_FALSE(later.renamer.can_undo());
    }
}

TEST_F(JournalRename, AGroupRenamedTogetherIsTakenBackWholeOrNotAtAll) {
    const std::vector<std::string> listed = put_shot(photos);
    {
        ProgramRun run(state.path());
        run.rename(listed, {"beach"});
    }
    photos.write("IMG_1.CR2", "someone else's");  // the RAW file's old name is taken, the others' free
    const Tree taken = snapshot(photos.path());
    {
        ProgramRun run(state.path());
        run.renamer.undo();
        EXPECT_EQ(snapshot(photos.path()), taken);
        EXPECT_EQ(run.boxes().size(), 1u);
    }
    ::unlink((photos / "IMG_1.CR2").c_str());
    ProgramRun run(state.path());
    // Passed over once refused: a rename of the group can no longer be taken back.
    EXPECT_FALSE(run.renamer.can_undo());
}

TEST_F(JournalRename, ADamagedLineNeverHalfUndoesAGroup) {
    const std::vector<std::string> listed = put_shot(photos);
    const Tree before = snapshot(photos.path());
    std::string journal_name;
    std::string text;
    {
        TempFolder first_state;
        ProgramRun run(first_state.path());
        run.rename(listed, {"beach"});
        run.fs.wait_until_durable();
        journal_name = run.journal.path().substr(first_state.path().size());
        text = whole_file(run.journal.path());
    }
    const Tree renamed = snapshot(photos.path());
    // One byte changed in each line of the group's record in turn: begin, three moves, end.
    const size_t first = text.find(" 1 begin");
    for (int line = 0; line < 5; ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        size_t at = text.rfind('\n', first) + 1;
        for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
        std::string damaged = text;
        damaged[at + 30] ^= 0x01;
        TempFolder journals;
        journals.write(journal_name, damaged);
        ProgramRun run(journals.path());
        // Left as it is, and said so; never a file of it taken back without the others.
        EXPECT_EQ(snapshot(photos.path()), renamed);
        EXPECT_FALSE(run.boxes().empty());
        run.renamer.undo();
        EXPECT_EQ(snapshot(photos.path()), renamed);
        EXPECT_TRUE(GroupWhole(before, snapshot(photos.path()), kOld, kNew));
    }
}

TEST_F(JournalRename, AJournalThatFailsMidRenameNeverTurnsTheRenameBack) {
    struct Case {
        const char* name;
        std::function<void()> arm;
    };
    const Case cases[] = {
        {"the plan cannot be written", [] { fault::fail("write", ENOSPC, "/journal-"); }},
        {"the plan cannot be flushed", [] { fault::fail("fsync", EIO, "/journal-"); }},
        {"the end cannot be written",
         [] {
             fault::before(
                 "renameat2", [] { fault::fail("write", ENOSPC, "/journal-"); }, "IMG_1.xmp -> ");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder place;
        TempFolder journals;
        const std::vector<std::string> listed = put_shot(place);
        const Tree before = snapshot(place.path());
        {
            ProgramRun run(journals.path());
            c.arm();
            run.rename(listed, {"beach"});
            run.fs.wait_until_durable();
            fault::reset();
            // The rename went on without the journal, and a box said so once.
            const std::vector<std::string> boxes = run.boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].rfind("Renames are not recorded this time", 0), 0u) << boxes[0];
        }
        const Tree renamed = snapshot(place.path());
        EXPECT_TRUE(GroupWhole(before, renamed, kOld, kNew));
        EXPECT_EQ(renamed.count("beach.JPG"), 1u);
        // The next start leaves it as the user saw it, and says nothing of a stop that never was.
        ProgramRun next(journals.path());
        EXPECT_EQ(snapshot(place.path()), renamed);
        EXPECT_TRUE(next.boxes().empty()) << next.boxes()[0];
    }
}

TEST_F(JournalRename, AFullStateDriveNeverTurnsARenameBack) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount a small drive";
    const std::string drive = state / "drive";
    ::mkdir(drive.c_str(), 0700);
    ScratchMount mount(drive, "size=64k");
    if (!mount.why().empty()) GTEST_SKIP() << mount.why();
    const std::string journals = drive + "/state/";
    std::vector<std::string> listed;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "IMG_" + std::to_string(i);
        photos.write(name + ".CR2", "raw " + std::to_string(i));
        photos.write(name + ".xmp", "edits " + std::to_string(i));
        listed.push_back(photos.write(name + ".JPG", "jpeg " + std::to_string(i)));
    }
    const Tree before = snapshot(photos.path());
    {
        ProgramRun run(journals);
        // Fills the drive: the journal runs out of room during these renames.
        const int filler = ::open((drive + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(512, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
        run.rename(listed, std::vector<std::string>(listed.size(), "beach"));
        run.fs.wait_until_durable();
        EXPECT_EQ(run.renamer.photo_list().count(), 0);
    }
    const Tree renamed = snapshot(photos.path());
    std::set<std::string> all;
    for (const auto& [name, content] : before) all.insert(name);
    EXPECT_TRUE(NothingLost(before, renamed, all));
    EXPECT_EQ(renamed.count("beach_39.CR2"), 1u);
    ::unlink((drive + "/filler").c_str());
    ProgramRun next(journals);
    EXPECT_EQ(snapshot(photos.path()), renamed);
    for (const std::string& box : next.boxes()) EXPECT_EQ(box.find("stopped in the middle"), std::string::npos) << box;
}

TEST_F(JournalRename, CtrlZPutsBackTypingBeforeItTakesBackARename) {
    ProgramRun run(state.path());
    run.rename({photos.write("a.jpg", "a"), photos.write("b.jpg", "b")}, {"x"});
    ASSERT_EQ(run.view.name, "b");
    const Tree renamed = snapshot(photos.path());

    run.view.name = "bea";  // typed over the selected name
    run.renamer.undo();
    EXPECT_EQ(run.view.name, "b");
    EXPECT_TRUE(run.view.name_selected);
    EXPECT_EQ(snapshot(photos.path()), renamed);

    run.renamer.undo();  // nothing typed now: the rename goes
    EXPECT_EQ(photos.contents().count("a.jpg"), 1u);
    EXPECT_EQ(run.view.name, "a");
}
