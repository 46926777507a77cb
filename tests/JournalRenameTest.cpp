// SPDX-License-Identifier: GPL-3.0-or-later
// Renames through the journal as a user makes them: the program killed at chosen points of a rename
// and started again, undo and redo of earlier runs' renames, and Ctrl+Z while a name is being typed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeView.h"
#include "NothingLost.h"
#include "tests/kit/EnterDriver.h"
#include "tests/kit/ScratchMount.h"
#include "tests/kit/TempFolder.h"
#include "core/Journal.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"
#include "shim/FaultShim.h"

namespace {

// One run of the program: its journal, the file system that writes to it, and the core with a
// recording window.
struct ProgramRun {
    core::PosixFileSystem disk;
    core::Journal journal;
    core::JournaledFileSystem fs;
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

// Kills the program right after the next call of function that names path_part has been made.
void kill_after(const std::string& function, const std::string& path_part) {
    // The journal is written after every step: the next line written is the first moment after it.
    fault::before(
        function, [] { fault::before("write", kill_now, "/journal-"); }, path_part);
}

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

struct JournalRename : ::testing::Test {
    fault::Scope shim;
    TempFolder photos;
    TempFolder state;
};

}  // namespace

TEST_F(JournalRename, KilledAtAnyPointOfARenameNothingIsLostAndUndoTakesBackWhatWasRecorded) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> arm;
        std::vector<std::string> expected;  // the files once the next start has put things right
    };
    // The first photo is renamed whole; the program is killed while renaming the second.
    const Case cases[] = {
        {"announced, before the rename",
         [](const std::string& folder) { fault::before("renameat2", kill_now, folder + "b.jpg"); },
         {"b.jpg", "beach.jpg", "c.jpg"}},
        {"renamed, before its outcome was written",
         [](const std::string& folder) { kill_after("renameat2", folder + "b.jpg"); },
         {"b.jpg", "beach.jpg", "c.jpg"}},
        {"between two renames",
         [](const std::string& folder) {
             fault::before(
                 "write", [folder] { fault::before("renameat2", kill_now, folder + "c.jpg"); }, "/journal-");
         },
         {"beach.jpg", "beach_1.jpg", "c.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder place;
        TempFolder journals;
        std::vector<std::string> listed;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) listed.push_back(place.write(name, name));
        const Tree before = snapshot(place.path());
        ASSERT_TRUE(killed_while([&] {
            ProgramRun run(journals.path());
            c.arm(place.path());
            run.rename(listed, {"beach", "beach", "beach"});
        }));
        fault::reset();

        ProgramRun next(journals.path());
        std::vector<std::string> files;
        for (const auto& [name, content] : snapshot(place.path())) files.push_back(name);
        EXPECT_EQ(files, c.expected);
        EXPECT_TRUE(NothingLost(before, snapshot(place.path()), {"a.jpg", "b.jpg", "c.jpg"}));
        // Whatever had happened on disk was put right, and said so; the undo history holds what
        // was recorded whole, and takes it back newest first.
        next.renamer.undo();
        next.renamer.undo();
        EXPECT_EQ(snapshot(place.path()), before);
        EXPECT_FALSE(next.renamer.can_undo());
    }
}

TEST_F(JournalRename, KilledInTheMiddleOfALetterCaseRenameOnAMemoryCard) {
    ExfatCard card;
    if (!card.why().empty()) GTEST_SKIP() << "no real case-insensitive drive here: " << card.why();
    struct Case {
        const char* name;
        std::function<void()> arm;
    };
    // On exFAT every rename ends with a plain rename; a new spelling takes two, through a temporary name.
    const Case cases[] = {
        {"before stepping aside", [] { fault::before("rename", kill_now, ".dax-renaming-"); }},
        {"stepped aside under the temporary name", [] { kill_after("rename", "IMG_0001.JPG -> "); }},
        {"new spelling made, before its outcome was written", [] { kill_after("rename", ".tmp -> "); }},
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
        // Under its old name, never the temporary one, and nothing else there.
        EXPECT_EQ(snapshot(folder), before);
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
    EXPECT_EQ(next.renamer.lista.entries(), (std::vector<std::string>{listed[0], listed[1], listed[2]}));
    EXPECT_EQ(next.renamer.ArquivoAtual, listed[0]);

    ASSERT_TRUE(next.renamer.can_redo());
    next.renamer.redo_rename();
    EXPECT_EQ(photos.contents().count("x.jpg"), 1u);
    EXPECT_EQ(next.renamer.lista.entries(), (std::vector<std::string>{listed[1], listed[2]}));
    EXPECT_EQ(next.renamer.ArquivoAtual, listed[1]);
    // A new rename ends what can be made again.
    next.view.name = "y";
    next.renamer.btVaiClick();
    EXPECT_FALSE(next.renamer.can_redo());
    EXPECT_TRUE(NothingLost(before, snapshot(photos.path()), {"a.jpg", "b.jpg"}));
}

TEST_F(JournalRename, UndoOfAnEarlierRunIsRefusedWhenTheFileMovedOrItsOldNameIsTaken) {
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        const char* box;
    };
    const Case cases[] = {
        {"moved", [&] { ::rename((photos / "x.jpg").c_str(), (photos / "elsewhere.jpg").c_str()); },
         "Cannot undo the rename of \""},
        {"old name taken", [&] { photos.write("a.jpg", "a newcomer"); },
         "Cannot undo the rename: another file is called"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder journals;
        for (const auto& [name, content] : photos.contents()) ::unlink((photos / name).c_str());
        {
            ProgramRun first(journals.path());
            first.rename({photos.write("a.jpg", "photo a"), photos.write("b.jpg", "photo b")}, {"x"});
        }
        c.meanwhile();
        const Tree before = snapshot(photos.path());
        ProgramRun next(journals.path());
        next.renamer.undo();
        EXPECT_EQ(snapshot(photos.path()), before);
        ASSERT_EQ(next.boxes().size(), 1u);
        EXPECT_EQ(next.boxes()[0].rfind(c.box, 0), 0u) << next.boxes()[0];
        EXPECT_TRUE(next.renamer.lista.entries().empty());
        EXPECT_TRUE(next.renamer.can_undo());
    }
}

TEST_F(JournalRename, AGroupRenamedTogetherIsTakenBackWholeOrNotAtAll) {
    // A photo and its raw file renamed as one, in an earlier run.
    const char* when = "2026-01-01T10:00:00.000Z";
    std::string lines = core::journal_line(when, 1, "begin rename");
    for (const char* ext : {".JPG", ".CR2"}) {
        lines += core::journal_line(when, 1,
                                    "move " + core::quoted(photos / ("IMG" + std::string(ext))) + " " +
                                        core::quoted(photos / ("beach" + std::string(ext))));
        lines += core::journal_line(when, 1, "moved");
    }
    lines += core::journal_line(when, 1, "end renamed");
    state.write("journal-20260101-100000-1.txt", lines);
    photos.write("beach.JPG", "photo");
    photos.write("beach.CR2", "raw");
    photos.write("IMG.JPG", "someone else's");  // the photo's old name is taken, the raw file's free
    const Tree taken = snapshot(photos.path());
    {
        ProgramRun run(state.path());
        run.renamer.undo();
        EXPECT_EQ(snapshot(photos.path()), taken);
        EXPECT_EQ(run.boxes().size(), 1u);
    }
    ::unlink((photos / "IMG.JPG").c_str());
    ProgramRun run(state.path());
    run.renamer.undo();
    EXPECT_EQ(photos.contents(), (std::map<std::string, std::string>{{"IMG.CR2", "raw"}, {"IMG.JPG", "photo"}}));
    EXPECT_EQ(run.renamer.lista.entries(), std::vector<std::string>{photos / "IMG.JPG"});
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
