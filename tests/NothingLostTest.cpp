// SPDX-License-Identifier: GPL-3.0-or-later
// The rename step when the disk says no, and when the user presses Enter faster than anyone should:
// the photo on screen is the one renamed, once, and nothing is ever lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "FakeView.h"
#include "NothingLost.h"
#include "tests/kit/RenamerProbe.h"
#include "tests/kit/EnterDriver.h"
#include "tests/kit/ScratchMount.h"
#include "tests/kit/TempFolder.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"
#include "shim/FaultShim.h"

using Log = std::vector<std::string>;

// Feeds the checker hand-written trees, one fixed `before` against a changed `after`, because the
// other tests of a rename rest on it: a loss it let through would go unseen in them too. A failing
// row names the whole message, so it also pins down which step of the check caught the loss.
TEST(NothingLostCheck, CatchesEveryWayToLoseAFile) {
    const Tree before = {{"a.jpg", "A"}, {"b.jpg", "B"}, {"sub", "<dir>"}};
    struct Case {
        const char* name;
        Tree after;
        const char* failure;  // nullptr when nothing was lost
    };
    // The contents are compared first, names aside, so a row must keep one A, one B and one <dir>
    // to reach the later steps. In "overwritten" they are all there, but b.jpg now holds A. In
    // "moved out of its folder" sub/x.jpg holds A, yet its folder is "sub/" where that of a.jpg is
    // the empty string.
    const Case cases[] = {
        {"renamed in its folder", {{"x.jpg", "A"}, {"b.jpg", "B"}, {"sub", "<dir>"}}, nullptr},
        {"overwritten", {{"b.jpg", "A"}, {"sub", "<dir>"}, {"x.jpg", "B"}}, "\"b.jpg\" was overwritten"},
        {"gone", {{"b.jpg", "B"}, {"sub", "<dir>"}}, "the contents in the folder are not the same as before"},
        {"a renamed name that was not renamed",
         {{"a.jpg", "A"}, {"x.jpg", "B"}, {"sub", "<dir>"}},
         "\"b.jpg\" disappeared"},
        {"moved out of its folder",
         {{"sub/x.jpg", "A"}, {"b.jpg", "B"}, {"sub", "<dir>"}},
         "\"a.jpg\" did not reappear in its folder"},
        {"a temporary file left",
         {{"a.jpg", "A"}, {"b.jpg", "B"}, {"sub", "<dir>"}, {".tmp", ""}},
         "the contents in the folder are not the same as before"},
        {"a copy beside the photo",
         {{"a.jpg", "A"}, {"x.jpg", "A"}, {"b.jpg", "B"}, {"sub", "<dir>"}},
         "the contents in the folder are not the same as before"},
        {"an empty folder left",
         {{"x.jpg", "A"}, {"b.jpg", "B"}, {"sub", "<dir>"}, {"tmp", "<dir>"}},
         "the contents in the folder are not the same as before"},
        {"two names swapped", {{"a.jpg", "B"}, {"b.jpg", "A"}, {"sub", "<dir>"}}, "\"a.jpg\" was overwritten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // a.jpg is the one name allowed to go in each row. That is why x.jpg holding B is reported
        // as b.jpg having disappeared, although B is still in the folder.
        const ::testing::AssertionResult result = NothingLost(before, c.after, {"a.jpg"});
        EXPECT_EQ(static_cast<bool>(result), c.failure == nullptr);
        if (c.failure) {
            EXPECT_STREQ(result.message(), c.failure);
        }
    }
}

namespace {

// Joins a real folder, file system and renamer to a recording view. Members are built in this
// order and destroyed in reverse: the shim is there before the folder is made and outlasts the
// rest, and the renamer comes last because it is built from the view and the file system.
struct RenameUnderFaults : ::testing::Test {
    fault::Scope shim;
    TempFolder folder;
    std::string place;  // the folder the photos are in
    FakeView view;
    core::PosixFileSystem fs;
    core::Renamer renamer{view, fs};

    // Only a starting value: tests that loop over cases point `place` at a fresh folder for each
    // one. It must end with "/", since names are appended to it as they are.
    void SetUp() override { place = folder.path(); }

    // The list is emptied first because one renamer serves every round of a test and would still
    // hold entries from the folder of the round before. Each file's content carries its first
    // name, so a snapshot tells which photo is where after a rename.
    void photos(std::initializer_list<const char*> names) {
        core::RenamerProbe::list(renamer).clear();
        std::vector<std::string> photos;
        for (const char* name : names) {
            std::ofstream(place + name, std::ios::binary) << "photo " << name;
            photos.push_back(place + name);
        }
        kit::list_and_show(renamer, photos);
    }
    // The log is cleared before the press, so what a test finds in it came from this Enter alone.
    void enter(const std::string& name) {
        view.log.clear();
        kit::type_and_enter(renamer, view, name);
    }
    // The "Erro" box, and the photo, the list and the fields as they were.
    void expect_refused(const Tree& before) {
        // The whole log is compared: anything else the view recorded beside the box fails as well.
        // The entries checked below fit only tests that listed a.jpg and b.jpg and show the first.
        EXPECT_EQ(view.log, Log{"box " + core::kRenameErrorText});
        EXPECT_TRUE(NothingLost(before, snapshot(place)));
        EXPECT_EQ(renamer.photo_list().entries(), (std::vector<std::string>{place + "a.jpg", place + "b.jpg"}));
        EXPECT_EQ(renamer.photo_list().ItemIndex(), 0);
        EXPECT_EQ(renamer.current_photo(), place + "a.jpg");
    }
};

}  // namespace

TEST_F(RenameUnderFaults, RefusalsShowTheErrorBoxAndChangeNothing) {
    struct Case {
        const char* name;
        // Called once `place` is the folder of its own row. The lambda reaches `place` through the
        // fixture, so it reads the value of that moment and not the one from when the table was
        // built.
        std::function<void()> arrange;
        std::string typed = "x";
    };
    // 252 letters and ".jpg" make 256 bytes, one more than the 255 that Linux file systems
    // commonly allow in a name.
    const Case cases[] = {
        {"name too long", [] {}, std::string(252, 'n')},
        {"photo vanished", [&] { ::rename((place + "a.jpg").c_str(), (place + "moved.jpg").c_str()); }},
        {"I/O error", [] { fault::fail("renameat2", EIO, "", 0, true); }},
        {"another device", [] { fault::fail("renameat2", EXDEV, "", 0, true); }},
        {"a name the drive cannot store, on a drive without no-replace or hard links",
         [] {
             fault::fail("renameat2", EINVAL, "", 0, true);
             fault::fail("link", EPERM, "", 0, true);
             fault::fail("rename", EINVAL, "", 0, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own;
        place = own.path();
        photos({"a.jpg", "b.jpg"});
        // Arranged after the photos exist and before the snapshot: the row that moves a.jpg away
        // does so itself, and moved.jpg has to count as the starting state, not as something the
        // Enter did.
        c.arrange();
        const Tree before = snapshot(place);
        enter(c.typed);
        fault::reset();
        expect_refused(before);
    }
}

TEST_F(RenameUnderFaults, ANameTheDriveCannotStoreIsTriedTwiceAndNoMore) {
    photos({"a.jpg", "b.jpg"});
    fault::fail("renameat2", EINVAL, "", 0, true);
    fault::fail("link", EPERM, "", 0, true);
    fault::fail("rename", EINVAL, "", 0, true);
    enter("a:b");
    // The first try and the one with converted names; never another name in its place.
    EXPECT_EQ(fault::calls("rename"), 2);
    // The second try starts again from the no-replace call: a name refused on every route does not
    // make the file system skip that call next time.
    EXPECT_EQ(fault::calls("renameat2"), 2);
}

TEST_F(RenameUnderFaults, ReadOnlyDrive) {
    ::mkdir((folder / "card").c_str(), 0755);
    ScratchMount card(folder / "card", "size=1m");
    if (!card.why().empty()) GTEST_SKIP() << card.why();
    // A path put together by hand, with the closing "/" that photos() and snapshot() rely on.
    place = folder / "card/";
    photos({"a.jpg", "b.jpg"});
    // The photos have to be written while the drive still accepts them. If it stayed writable the
    // rename would simply work, so the test stops here instead of failing on misleading checks.
    ASSERT_TRUE(card.read_only());
    const Tree before = snapshot(place);
    enter("x");
    expect_refused(before);
}

TEST_F(RenameUnderFaults, NoPermission) {
    // The mode set below lets an ordinary user reach and read the photos but not write to the
    // folder, so what gets refused is the rename and not the way to the file.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as the user nobody";
    ::chmod(folder.path().c_str(), 0755);
    photos({"a.jpg", "b.jpg"});
    const Tree before = snapshot(place);
    // Root may rename anything; an ordinary user may not rename in a folder that is not theirs.
    const std::string log = as_nobody([&] {
        enter("x");
        std::string text;
        for (const auto& line : view.log) text += line + "\n";
        return text;
    });
    EXPECT_EQ(log, "box " + core::kRenameErrorText + "\n");
    EXPECT_TRUE(NothingLost(before, snapshot(place)));
}

TEST_F(RenameUnderFaults, AFileAppearingBetweenTheCheckAndTheRenameIsNeverReplaced) {
    const struct {
        const char* name;
        std::function<void()> drive;
        const char* last_call;
    } cases[] = {
        {"drive with no-replace", [] {}, "renameat2"},
        {"drive with hard links only", [] { fault::fail("renameat2", EINVAL, "", 0, true); }, "link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder own;
        place = own.path();
        photos({"a.jpg", "b.jpg"});
        Tree before = snapshot(place);
        c.drive();
        // The file appears right before the call that would take x.jpg, too late for any earlier
        // look at the folder to have seen it. Only that call itself can still notice that the name
        // is taken.
        fault::before(
            c.last_call, [&] { std::ofstream(place + "x.jpg") << "someone else's"; }, "x.jpg");
        enter("x");
        fault::reset();
        // The other program's file joins the expected state, so it must still be there with its
        // own content. Only a.jpg may then change its name, and it ends as x_1.jpg.
        before["x.jpg"] = "someone else's";
        EXPECT_TRUE(NothingLost(before, snapshot(place), {"a.jpg"}));
        EXPECT_EQ(snapshot(place).at("x_1.jpg"), "photo a.jpg");
        EXPECT_EQ(renamer.photo_list().entries(), std::vector<std::string>{place + "b.jpg"});
    }
}

TEST_F(RenameUnderFaults, EveryEnterRenamesThePhotoOnScreenAndNoPhotoTwice) {
    for (const bool remove_renamed : {true, false}) {
        SCOPED_TRACE(remove_renamed ? "renamed photos leave the list" : "renamed photos stay listed");
        TempFolder own;
        place = own.path();
        // The option can only be flipped, and the renamer keeps it from the round before, so it is
        // flipped only when it differs from what this round wants.
        if (renamer.option(core::Option::ExcluirProntas) != remove_renamed)
            renamer.toggle_option(core::Option::ExcluirProntas);
        photos({"a.jpg", "b.jpg", "c.jpg"});
        std::map<std::string, int> renames;  // content → how often it got a new name
        // Enter held down: far more presses than photos.
        for (int press = 0; press < 8; ++press) {
            SCOPED_TRACE(press);
            const Tree before = snapshot(place);
            // Read before the press, because a rename may bring another photo on screen.
            const std::string on_screen = view.picture;
            // A new name for each press, so n3.jpg can only come from press 3.
            const std::string name = "n" + std::to_string(press);
            enter(name);
            const Tree after = snapshot(place);
            if (after.count(name + ".jpg")) {
                // Cutting the folder off the path makes sense only when the path starts with it,
                // hence a check that ends the test.
                ASSERT_EQ(on_screen.rfind(place, 0), 0u);
                const std::string shown_name = on_screen.substr(place.size());
                EXPECT_TRUE(NothingLost(before, after, {shown_name}));
                EXPECT_EQ(after.at(name + ".jpg"), before.at(shown_name));
                ++renames[after.at(name + ".jpg")];
            } else {
                EXPECT_EQ(after, before);
            }
        }
        // Counted by content, the one thing that stays with a photo through its renames. A photo
        // renamed again would show 2, one passed over would be absent.
        EXPECT_EQ(renames, (std::map<std::string, int>{{"photo a.jpg", 1}, {"photo b.jpg", 1}, {"photo c.jpg", 1}}));
    }
}

TEST_F(RenameUnderFaults, AfterASecondTryThatWorkedTheNextEnterRenamesNothingElse) {
    photos({"a.jpg", "b.jpg"});
    fault::fail("renameat2", EILSEQ);  // the first try only; the one with converted names works
    enter("x");
    EXPECT_EQ(snapshot(place), (Tree{{"x.jpg", "photo a.jpg"}, {"b.jpg", "photo b.jpg"}}));
    EXPECT_EQ(view.picture, place + "a.jpg");  // the view stays as it was

    // The screen still names a.jpg, which is gone from the disk. The next Enter must be refused
    // for that photo and not fall through to b.jpg, the one that could be renamed.
    const Tree before = snapshot(place);
    enter("y");
    EXPECT_EQ(view.log, Log{"box " + core::kRenameErrorText});
    EXPECT_EQ(snapshot(place), before);
}
