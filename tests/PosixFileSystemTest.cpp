// SPDX-License-Identifier: GPL-3.0-or-later
// The real file system under faults: what each call does, on every route a drive can force on it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <system_error>

#include "NothingLost.h"
#include "tests/kit/ScratchMount.h"
#include "tests/kit/TempFolder.h"
#include "core/PosixFileSystem.h"
#include "shim/FaultShim.h"

using core::RenameOutcome;

namespace {

// How rename_no_replace must go about it. Drives without the no-replace flag (FUSE, NFS) send it to
// link + unlink; drives without hard links either (FUSE exFAT) to a reservation of the new name and
// a plain rename onto it. The shim makes the disk under the test answer like such a drive.
enum class Route { NoReplaceFlag, LinkAndUnlink, ReserveAndRename };
// Listed in the order the file system falls back through them. Tests loop over it to demand the
// same answer whichever way the drive forces.
const Route kRoutes[] = {Route::NoReplaceFlag, Route::LinkAndUnlink, Route::ReserveAndRename};

// The last route leaves the switch with a break and is named by the final return, so the function
// returns a string on every path without a default label that would hide a route added later from
// compiler warnings.
const char* route_name(Route route) {
    switch (route) {
        case Route::NoReplaceFlag: return "no-replace flag";
        case Route::LinkAndUnlink: return "link + unlink";
        case Route::ReserveAndRename: break;
    }
    return "reserve + rename";
}

// The refusals add up: the last route needs both the no-replace rename and the hard link to fail,
// as each is only reached when the one before it is refused. Call it after fault::reset(), which
// would drop these faults.
void drive_lacks(Route route) {
    if (route != Route::NoReplaceFlag) fault::fail("renameat2", EINVAL, "", 0, true);
    if (route == Route::ReserveAndRename) fault::fail("link", EPERM, "", 0, true);
}

// Builds a path with a NUL inside, which a plain literal would lose. A system call would see only
// the part before the NUL, so such a path could act on a different, existing file.
std::string with_nul(const std::string& text, const std::string& tail) { return text + std::string(1, '\0') + tail; }

// The shim is built first and destroyed last, around both folders. The spare folder stands apart
// from the one under test, so a copy kept there never shows up in a snapshot of `folder`.
struct PosixFileSystemTest : ::testing::Test {
    fault::Scope shim;
    TempFolder folder;
    TempFolder spare;  // where a list rewritten in place is copied first
    core::PosixFileSystem fs{spare.path()};
};

}  // namespace

TEST_F(PosixFileSystemTest, RenameNeverReplacesOnAnyRoute) {
    struct Case {
        const char* name;
        std::string to;  // in the folder
        RenameOutcome outcome;
        int error;
        std::string from = "a.jpg";
    };
    // One table for all routes: falling back must change neither the outcome nor the error. Cut at
    // its NUL, "new.jpg\0x" would be a free name and "a.jpg\0x" an existing photo, so both renames
    // would go through under names nobody asked for; they must fail with EINVAL instead.
    const Case cases[] = {
        {"free name", "new.jpg", RenameOutcome::Renamed, 0},
        {"taken by a file", "b.jpg", RenameOutcome::Taken, 0},
        {"taken by a folder", "dir.jpg", RenameOutcome::Taken, 0},
        {"taken by a dangling link", "dangling.jpg", RenameOutcome::Taken, 0},
        {"source vanished", "new.jpg", RenameOutcome::Failed, ENOENT, "gone.jpg"},
        {"name too long", std::string(256, 'n'), RenameOutcome::Failed, ENAMETOOLONG},
        {"NUL in the new name", with_nul("new.jpg", "x"), RenameOutcome::Failed, EINVAL},
        {"NUL in the old name", "new.jpg", RenameOutcome::Failed, EINVAL, with_nul("a.jpg", "x")},
    };
    for (const Route route : kRoutes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(route_name(route)) + ": " + c.name);
            TempFolder place;
            place.write("a.jpg", "photo a");
            place.write("b.jpg", "photo b");
            ::mkdir((place / "dir.jpg").c_str(), 0700);
            ::symlink((place / "nowhere").c_str(), (place / "dangling.jpg").c_str());
            // The folder and the dangling link are part of the snapshot too, so replacing either
            // of them is noticed just like replacing b.jpg.
            const Tree before = snapshot(place.path());
            fault::reset();
            drive_lacks(route);

            const core::RenameResult result = fs.rename_no_replace(place / c.from, place / c.to);
            // The faults are lifted before the disk is looked at, so the checks themselves work on
            // a drive that behaves normally.
            fault::reset();
            EXPECT_EQ(result.outcome, c.outcome);
            EXPECT_EQ(result.error, c.error);
            EXPECT_TRUE(NothingLost(before, snapshot(place.path()), {"a.jpg"}));
            if (c.outcome == RenameOutcome::Renamed) {
                EXPECT_EQ(snapshot(place.path()).at(c.to), "photo a");
            }
        }
    }
}

TEST_F(PosixFileSystemTest, FallbacksAreTheOnesTheDriveForces) {
    struct Case {
        Route route;
        int renameat2, link, rename;
    };
    // The reserving route has to stay last. All rows share one folder and one file system object,
    // and once a name was taken there by reservation, later renames skip the first two calls and
    // their counts would be 0.
    const Case cases[] = {
        {Route::NoReplaceFlag, 1, 0, 0},
        {Route::LinkAndUnlink, 1, 1, 0},
        {Route::ReserveAndRename, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(route_name(c.route));
        const std::string from = folder.write("a.jpg", "photo");
        // Clears the counts of the row before, so the numbers below belong to a single rename.
        fault::reset();
        drive_lacks(c.route);
        ASSERT_EQ(fs.rename_no_replace(from, folder / "b.jpg").outcome, RenameOutcome::Renamed);
        EXPECT_EQ(fault::calls("renameat2"), c.renameat2);
        EXPECT_EQ(fault::calls("link"), c.link);
        EXPECT_EQ(fault::calls("rename"), c.rename);
        ::unlink((folder / "b.jpg").c_str());
    }
}

TEST_F(PosixFileSystemTest, AFolderWhoseDriveTookANameOnlyByReservationReservesAtOnceFromThenOn) {
    const std::string a = folder.write("a.jpg", "photo");
    folder.write("d.jpg", "another photo");
    struct Step {
        const char* what;
        std::string from, to;
        RenameOutcome outcome;
        int renameat2, link;
    };
    // The steps build on each other through the same file system object. The second still tries
    // both calls, 1 and 1, which shows that the refusal before it taught nothing; its success
    // does, and the third makes neither call. The last shows that going straight to the
    // reservation still respects a name in use.
    const Step steps[] = {
        // Refused on every route, as a name the drive cannot store is: that says nothing of the drive.
        {"a name refused", a, folder / "bad.jpg", RenameOutcome::Failed, 1, 1},
        {"taken by reservation", a, folder / "b.jpg", RenameOutcome::Renamed, 1, 1},
        {"reserved at once", folder / "b.jpg", folder / "c.jpg", RenameOutcome::Renamed, 0, 0},
        {"never over another file", folder / "c.jpg", folder / "d.jpg", RenameOutcome::Taken, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        fault::reset();
        // The drive refuses in every step, even where neither call is expected: a step that tried
        // them again would still succeed and only the counts would give it away.
        drive_lacks(Route::ReserveAndRename);
        // Refuses the reservation itself, the last way left for bad.jpg, so that the first step
        // fails on all routes. Other names can still be reserved.
        fault::fail("open", EINVAL, "bad.jpg");
        EXPECT_EQ(fs.rename_no_replace(step.from, step.to).outcome, step.outcome);
        EXPECT_EQ(fault::calls("renameat2"), step.renameat2);
        EXPECT_EQ(fault::calls("link"), step.link);
    }
    EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{{"c.jpg", "photo"}, {"d.jpg", "another photo"}}));
}

TEST_F(PosixFileSystemTest, AFileAppearingJustBeforeTheRenameIsNeverReplaced) {
    // Each route's last moment before the new name is taken: no other file is ever replaced, and on
    // the last route another program that opens the reserved name and writes into it makes it theirs.
    const struct {
        Route route;
        const char* last_call;
        std::function<void(const TempFolder&)> meanwhile;
    } cases[] = {
        {Route::NoReplaceFlag, "renameat2", [](const TempFolder& p) { p.write("x.jpg", "someone else's"); }},
        {Route::LinkAndUnlink, "link", [](const TempFolder& p) { p.write("x.jpg", "someone else's"); }},
        {Route::ReserveAndRename, "open", [](const TempFolder& p) { p.write("x.jpg", "someone else's"); }},
        {Route::ReserveAndRename, "fstat",
         [](const TempFolder& p) {
             // Opens the reserved file itself and does not put a new one in its place, so the name
             // still leads to the same file and only its bytes show that someone else uses it now.
             // 14 is the length of the text written.
             const int fd = ::open((p / "x.jpg").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             (void)!::write(fd, "someone else's", 14);
             ::close(fd);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(route_name(c.route)) + ", before " + c.last_call);
        TempFolder place;
        place.write("a.jpg", "photo a");
        const Tree before = snapshot(place.path());
        fault::reset();
        // The interference is tied to x.jpg, so calls that concern other files do not set it off.
        fault::before(c.last_call, [&] { c.meanwhile(place); }, "x.jpg");
        drive_lacks(c.route);
        EXPECT_EQ(fs.rename_no_replace(place / "a.jpg", place / "x.jpg").outcome, RenameOutcome::Taken);
        fault::reset();
        // a.jpg must still be under its old name and x.jpg must hold only the other program's
        // text: the whole tree is compared, so a leftover name fails as well.
        Tree expected = before;
        expected["x.jpg"] = "someone else's";
        EXPECT_EQ(snapshot(place.path()), expected);
    }
}

TEST_F(PosixFileSystemTest, ARenameRefusedOntoItsReservationLeavesNoReservation) {
    folder.write("a.jpg", "photo a");
    const Tree before = snapshot(folder.path());
    drive_lacks(Route::ReserveAndRename);
    // By now b.jpg exists as the empty reservation. When the rename onto it fails, that file has
    // to go again, and the error reported must be the rename's own, EIO. The snapshot would show a
    // leftover b.jpg.
    fault::fail("rename", EIO);
    const core::RenameResult result = fs.rename_no_replace(folder / "a.jpg", folder / "b.jpg");
    EXPECT_EQ(result.outcome, RenameOutcome::Failed);
    EXPECT_EQ(result.error, EIO);
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST_F(PosixFileSystemTest, LinkWhoseOldNameCannotGoIsTakenBack) {
    folder.write("a.jpg", "photo a");
    const Tree before = snapshot(folder.path());
    drive_lacks(Route::LinkAndUnlink);
    // Linking has worked by then, so the photo has two names. Only the removal of a.jpg is
    // refused; removing b.jpg still works, which is how the first state comes back.
    fault::fail("unlink", EROFS, "a.jpg");
    const core::RenameResult result = fs.rename_no_replace(folder / "a.jpg", folder / "b.jpg");
    EXPECT_EQ(result.outcome, RenameOutcome::Failed);
    EXPECT_EQ(result.error, EROFS);
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST_F(PosixFileSystemTest, RenameOntoAnotherDriveFailsWithoutCopying) {
    ::mkdir((folder / "other").c_str(), 0700);
    ScratchMount other(folder / "other", "size=1m");
    if (!other.why().empty()) GTEST_SKIP() << other.why();
    folder.write("a.jpg", "photo a");
    // The snapshot goes down into `other`, so it covers both drives: neither a copy nor an empty
    // reservation may stay on the second one.
    const Tree before = snapshot(folder.path());
    for (const Route route : kRoutes) {
        SCOPED_TRACE(route_name(route));
        fault::reset();
        drive_lacks(route);
        const core::RenameResult result = fs.rename_no_replace(folder / "a.jpg", folder / "other/a.jpg");
        EXPECT_EQ(result.outcome, RenameOutcome::Failed);
        // The error has to be EXDEV on all three routes. The refusals used to force a fallback,
        // EINVAL and EPERM, must not be reported in place of the real reason.
        EXPECT_EQ(result.error, EXDEV);
        EXPECT_EQ(snapshot(folder.path()), before);
    }
}

TEST_F(PosixFileSystemTest, ExistsSeesEveryEntryButNeverThePathBeforeANul) {
    folder.write("a.jpg", "photo");
    ::mkdir((folder / "dir").c_str(), 0700);
    ::symlink((folder / "nowhere").c_str(), (folder / "dangling").c_str());
    // The question is whether the name is in use, not whether it leads anywhere, so a dangling
    // link counts. The first NUL row has nothing after the NUL, and even that must not pass for
    // a.jpg.
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {folder / "a.jpg", true},
        {folder / "dir", true},
        {folder / "dangling", true},
        {folder / "missing", false},
        {with_nul(folder / "a.jpg", ""), false},
        {with_nul(folder / "a.jpg", "x"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fs.exists(c.path), c.exists);
    }
}

TEST_F(PosixFileSystemTest, SameFileOnlyForAnotherSpellingOfTheSameEntry) {
    folder.write("a.jpg", "photo");
    folder.write("b.jpg", "photo");
    ::link((folder / "a.jpg").c_str(), (folder / "hard.jpg").c_str());
    ::symlink((folder / "a.jpg").c_str(), (folder / "soft.jpg").c_str());
    ::mkdir((folder / "sub").c_str(), 0700);
    ::link((folder / "a.jpg").c_str(), (folder / "sub/a.jpg").c_str());
    // File identity alone cannot decide this: hard.jpg and sub/a.jpg are the same file on disk as
    // a.jpg, yet each is a name that a rename must not take over. The A.JPG row expects a
    // temporary folder whose drive tells upper from lower case.
    const struct {
        const char* name;
        std::string b;
        bool same;
    } cases[] = {
        {"the same text", folder / "a.jpg", true},
        {"a hard link is an entry of its own", folder / "hard.jpg", false},
        {"a symbolic link is an entry of its own", folder / "soft.jpg", false},
        {"another file", folder / "b.jpg", false},
        {"another folder", folder / "sub/a.jpg", false},
        {"missing", folder / "A.JPG", false},
        {"NUL after the same path", with_nul(folder / "a.jpg", "x"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs.same_file(folder / "a.jpg", c.b), c.same);
        // A NUL in the first path gives false whatever the second is, even in the last row, where
        // both are the same text.
        EXPECT_FALSE(fs.same_file(with_nul(folder / "a.jpg", "x"), c.b));
    }
}

TEST_F(PosixFileSystemTest, ReadFileGivesTheBytesOrTheReason) {
    // The length is given because the text holds a NUL, where a plain literal would end. The line
    // ending and the byte that is not valid UTF-8 must come back unchanged too.
    const std::string bytes("line\r\nbad \xff\x00 byte\n", 19);
    folder.write("list.txt", bytes);
    ::mkdir((folder / "dir").c_str(), 0700);
    ::mkfifo((folder / "pipe").c_str(), 0600);
    EXPECT_EQ(fs.read_file(folder / "list.txt"), bytes);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {folder / "missing", ENOENT},
        {folder / "dir", EISDIR},
        {folder / "pipe", EINVAL},  // would wait for a writer
        {with_nul(folder / "list.txt", "x"), EINVAL},
    };
    // A message read as a C string would stop at a NUL in the path, so the message is expected to
    // show it as the two characters \0.
    const auto shown = [](std::string path) {
        const size_t nul = path.find('\0');
        return nul == std::string::npos ? path : path.replace(nul, 1, "\\0");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            fs.read_file(c.path);
            // Reached only when no exception was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "read";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error);
            EXPECT_EQ(std::string(e.what()), "Cannot read \"" + shown(c.path) + "\": " + strerror(c.error));
        }
    }
}

TEST_F(PosixFileSystemTest, ReadFileWithoutPermissionSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as the user nobody";
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(folder.write("list.txt", "x\n").c_str(), 0600);
    // The folder is open to everyone and the file to its owner only, so the refusal comes from the
    // file. The message travels back as the returned text.
    const std::string answer = as_nobody([&] {
        try {
            core::PosixFileSystem().read_file(folder / "list.txt");
            return std::string("read");
        } catch (const std::system_error& e) {
            return std::string(e.what());
        }
    });
    EXPECT_EQ(answer, "Cannot read \"" + folder / "list.txt" + "\": " + strerror(EACCES));
}

TEST_F(PosixFileSystemTest, SaveReplacesTheBytesAndKeepsTheMode) {
    // The umask belongs to the whole process, so it is put back before any check. With 027 a new
    // file gets 0666 less 027, which is 0640. Applied to the old list's 0604 it would give 0600,
    // so finding 0604 shows that the mode was carried over.
    const mode_t old_umask = ::umask(027);
    fs.write_file(folder / "new.txt", "first\n");
    ::chmod(folder.write("old.txt", "old list\n").c_str(), 0604);
    fs.write_file(folder / "old.txt", std::string("a\nb\xff\n", 5));
    ::umask(old_umask);

    EXPECT_EQ(snapshot(folder.path()), (Tree{{"new.txt", "first\n"}, {"old.txt", "a\nb\xff\n"}}));
    struct stat st {};
    ::stat((folder / "new.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // a first save follows the umask like any new file
    ::stat((folder / "old.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(PosixFileSystemTest, SaveFlushesBeforeItReplaces) {
    for (const bool first_save : {true, false}) {
        SCOPED_TRACE(first_save ? "first save" : "replacing");
        if (!first_save) folder.write("list.txt", "old\n");
        fault::reset();
        // Collects the two calls as they happen on the temporary file. Renamed before its bytes
        // were flushed, the new list could be empty or cut short after a power failure, with the
        // old one already gone.
        std::vector<std::string> order;
        fault::before(
            "fsync", [&] { order.push_back("fsync"); }, ".dax-save-");
        fault::before(
            "rename", [&] { order.push_back("rename"); }, ".dax-save-");
        fs.write_file(folder / "list.txt", "new\n");
        EXPECT_EQ(order, (std::vector<std::string>{"fsync", "rename"}));
    }
}

TEST_F(PosixFileSystemTest, FailedSaveLeavesTheOldListAndNoTemporaryFile) {
    const struct {
        const char* name;
        const char* function;
        int error;
    } cases[] = {
        {"disk full while writing", "write", ENOSPC}, {"I/O error while writing", "write", EIO},
        {"I/O error while flushing", "fsync", EIO},   {"I/O error on closing", "close", EIO},
        {"I/O error on the rename", "rename", EIO},   {"no permission", "open", EACCES},
        {"read-only drive", "open", EROFS},
    };
    for (const bool first_save : {true, false}) {
        for (const auto& c : cases) {
            // A file the user may write in a folder the user may not is rewritten in place: see below.
            if (!first_save && c.error == EACCES) continue;
            SCOPED_TRACE(std::string(c.name) + (first_save ? ", first save" : ", replacing"));
            TempFolder place;
            if (!first_save) place.write("list.txt", "old list\n");
            const Tree before = snapshot(place.path());
            fault::reset();
            // Only calls on the temporary file fail, so the error strikes while the old list is
            // still untouched under its own name.
            fault::fail(c.function, c.error, ".dax-save-");
            try {
                fs.write_file(place / "list.txt", std::string(100000, 'x'));
                ADD_FAILURE() << "saved";
            } catch (const std::system_error& e) {
                // The message must carry the first error, not one from cleaning up after it.
                EXPECT_EQ(std::string(e.what()), "Cannot save \"" + place / "list.txt" + "\": " + strerror(c.error));
            }
            fault::reset();
            // No name may have changed: the old list is whole, and after a failed first save the
            // folder is as empty as before.
            EXPECT_TRUE(NothingLost(before, snapshot(place.path())));
        }
    }
}

TEST_F(PosixFileSystemTest, SaveOnRealDrivesThatRefuse) {
    const struct {
        const char* name;
        std::string mount_options;
        bool read_only;
        int error;
    } cases[] = {
        {"full", "size=16k", false, ENOSPC},
        {"read-only", "size=1m", true, EROFS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string place = folder / c.name;
        ::mkdir(place.c_str(), 0700);
        ScratchMount drive(place, c.mount_options);
        if (!drive.why().empty()) GTEST_SKIP() << drive.why();
        // Saved while the drive is still writable, so that there is an old list to lose. The
        // read-only state comes after it.
        fs.write_file(place + "/list.txt", "old list\n");
        if (c.read_only) {
            ASSERT_TRUE(drive.read_only());
        }
        const Tree before = snapshot(place + "/");
        try {
            fs.write_file(place + "/list.txt", std::string(100000, 'x'));
            ADD_FAILURE() << "saved";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error);
        }
        EXPECT_TRUE(NothingLost(before, snapshot(place + "/")));
    }
}

TEST_F(PosixFileSystemTest, SaveOntoALinkWritesTheFileItLeadsTo) {
    ::mkdir((folder / "lists").c_str(), 0700);
    folder.write("lists/holiday.txt", "old list\n");
    ::symlink("lists/holiday.txt", (folder / "relative.txt").c_str());
    ::symlink((folder / "relative.txt").c_str(), (folder / "chain.txt").c_str());
    ::symlink("lists/new.txt", (folder / "dangling.txt").c_str());
    // A save that put its new file at the path given would turn the link into an ordinary file and
    // leave the real list old. The links must be followed to the end first, here through two of
    // them.
    fs.write_file(folder / "chain.txt", "new list\n");
    // The target does not exist yet and is created where the link points, counted from the folder
    // of the link and not from the working directory.
    fs.write_file(folder / "dangling.txt", "first\n");
    EXPECT_EQ(snapshot(folder.path()), (Tree{{"chain.txt", "-> " + folder / "relative.txt"},
                                             {"dangling.txt", "-> lists/new.txt"},
                                             {"lists", "<dir>"},
                                             {"lists/holiday.txt", "new list\n"},
                                             {"lists/new.txt", "first\n"},
                                             {"relative.txt", "-> lists/holiday.txt"}}));
}

TEST_F(PosixFileSystemTest, SaveRewritesInPlaceWhereTheFileCannotBeReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as the user nobody";
    ::chmod(spare.path().c_str(), 0777);
    // A list with a second hard link, and one in a folder nobody may write to but whose file anyone may.
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(folder.write("list.txt", "old list, longer than the new one\n").c_str(), 0666);
    ::link((folder / "list.txt").c_str(), (folder / "other-link.txt").c_str());
    // Replacing list.txt by a new file would leave other-link.txt with the old text, so the bytes
    // are rewritten in the file itself. That destroys the old list as it goes, hence the order: a
    // full copy of the new list must be on disk before the list is opened.
    std::vector<std::string> order;
    fault::before(
        "fsync", [&] { order.push_back("copy flushed"); }, spare.path());
    fault::before(
        "open", [&] { order.push_back("list opened"); }, folder / "list.txt");
    fs.write_file(folder / "list.txt", "new\n");
    EXPECT_EQ(order, (std::vector<std::string>{"copy flushed", "list opened"}));
    // Both names show the new text, and nothing of the longer old list trails behind it.
    EXPECT_EQ(snapshot(folder.path()), (Tree{{"list.txt", "new\n"}, {"other-link.txt", "new\n"}}));
    // After a successful rewrite the copy has served its purpose and is removed.
    EXPECT_TRUE(spare.contents().empty());

    ::unlink((folder / "other-link.txt").c_str());
    // The second link is gone by now, so the folder is the only obstacle: this user can create no
    // temporary file beside the list but may write to the list itself. The spare folder was opened
    // to everyone above, so the copy can be made.
    const std::string answer = as_nobody([&] {
        try {
            core::PosixFileSystem(spare.path()).write_file(folder / "list.txt", "by nobody\n");
            return std::string("saved");
        } catch (const std::system_error& e) {
            return std::string(e.what());
        }
    });
    EXPECT_EQ(answer, "saved");
    EXPECT_EQ(snapshot(folder.path()), (Tree{{"list.txt", "by nobody\n"}}));

    // Should the rewrite fail half way, the new list is still in the copy, and the message says where.
    ::link((folder / "list.txt").c_str(), (folder / "other-link.txt").c_str());
    // Tied to the list's own path, so writing the copy still succeeds and only the rewrite fails.
    fault::fail("write", ENOSPC, folder / "list.txt");
    try {
        fs.write_file(folder / "list.txt", "kept\n");
        ADD_FAILURE() << "saved";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("the new list is kept in \"" + spare.path()), std::string::npos)
            << e.what();
    }
    // The copy must survive the failure, since the list itself may by then hold neither the old
    // text nor the new.
    ASSERT_EQ(spare.contents().size(), 1u);
    EXPECT_EQ(spare.contents().begin()->second, "kept\n");
}

// Cut at the NUL, the path would be that of the existing list and the save would overwrite it. It
// has to be refused before anything in the folder changes.
TEST_F(PosixFileSystemTest, SaveNeverWritesThePathBeforeANul) {
    folder.write("list.txt", "old list\n");
    const Tree before = snapshot(folder.path());
    EXPECT_THROW(fs.write_file(with_nul(folder / "list.txt", "x"), "new\n"), std::system_error);
    EXPECT_TRUE(NothingLost(before, snapshot(folder.path())));
}
