// SPDX-License-Identifier: GPL-3.0-or-later
// The commands behind the window, seen through a recording view.
#include "core/Renamer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>

#include "FakeView.h"
#include "tests/kit/RenamerProbe.h"
#include "tests/kit/TempFolder.h"
#include "core/PosixFileSystem.h"

using core::Option;
using core::Renamer;
using Log = std::vector<std::string>;

namespace {

struct RenamerFixture : ::testing::Test {
    FakeView view;
    core::PosixFileSystem fs;
    // Members are built in the order they are declared, so the view and the file system must stand
    // above the renamer that is handed both.
    Renamer renamer{view, fs};

    // Puts paths straight into the list, past add_images: nothing is selected, shown or logged,
    // and duplicates are not filtered. The paths need not exist on disk.
    void fill(std::initializer_list<const char*> paths) {
        for (const char* path : paths) core::RenamerProbe::list(renamer).add(path);
    }
};

// A file system whose first read of every file fails, as a name in the wrong encoding would.
struct FirstReadFails : core::PosixFileSystem {
    std::vector<std::string> reads;
    std::string read_file(const std::string& path) override {
        reads.push_back(path);
        // The path is noted before the count is checked, so a size of 1 marks the first call
        // whatever its path. Later calls read from the disk.
        if (reads.size() == 1) throw std::system_error(ENOENT, std::generic_category(), "first try");
        return PosixFileSystem::read_file(path);
    }
    std::string to_filename_encoding(const std::string& path) override { return path + ".enc"; }
};

}  // namespace

TEST_F(RenamerFixture, VaiPraFotoWrapsAtBothEnds) {
    struct Case {
        const char* name;
        std::vector<const char*> entries;
        // Indexes count from 0, and -1 means that nothing is selected.
        int selected, step;
        int then_selected;
        Log log;
    };
    // With three entries, index 2 and step +1 give 3, past the end: the notice comes and index 0
    // follows. Index 0 and step -1 wrap to 2 in silence. From -1, a step of +1 lands on 0 as an
    // ordinary move without the notice, while -1 leaves the selection and the picture alone.
    const Case cases[] = {
        {"next on the last: notice, then the first", {"/a.jpg", "/b.jpg", "/c.jpg"}, 2, +1, 0,
         {"box Done:)", "picture /a.jpg"}},
        {"previous on the first: the last, no notice", {"/a.jpg", "/b.jpg", "/c.jpg"}, 0, -1, 2, {"picture /c.jpg"}},
        {"next with one entry: notice, the same again", {"/a.jpg"}, 0, +1, 0, {"box Done:)", "picture /a.jpg"}},
        {"next in the middle", {"/a.jpg", "/b.jpg", "/c.jpg"}, 1, +1, 2, {"picture /c.jpg"}},
        {"step 0 shows the selection again", {"/a.jpg", "/b.jpg"}, 1, 0, 1, {"picture /b.jpg"}},
        {"next with nothing selected: the first", {"/a.jpg", "/b.jpg"}, -1, +1, 0, {"picture /a.jpg"}},
        {"previous with nothing selected: nothing shown", {"/a.jpg", "/b.jpg"}, -1, -1, -1, {}},
        {"empty list: nothing at all", {}, -1, +1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One renamer serves the whole table, so the list and the selection are set afresh for
        // each case.
        core::RenamerProbe::list(renamer).clear();
        for (const char* entry : c.entries) core::RenamerProbe::list(renamer).add(entry);
        core::RenamerProbe::list(renamer).SetItemIndex(c.selected);
        // Cleared after the setup, so that what is compared comes from VaiPraFoto alone.
        view.log.clear();
        renamer.VaiPraFoto(c.step, false);
        EXPECT_EQ(renamer.photo_list().ItemIndex(), c.then_selected);
        EXPECT_EQ(view.log, c.log);
    }
}

TEST_F(RenamerFixture, VaiPraFotoSelectsTheNameOnlyWhenAsked) {
    fill({"/f/a.jpg", "/f/b.jpg"});
    core::RenamerProbe::list(renamer).SetItemIndex(0);
    // With true, the name is selected and the focus moved after the picture is shown. The table
    // above passes false and sees the picture only.
    renamer.VaiPraFoto(1, true);
    EXPECT_EQ(view.log, (Log{"picture /f/b.jpg", "select name", "focus"}));
    EXPECT_TRUE(view.name_selected);
    // The path is split for the fields: the folder is dropped, and the extension keeps its dot.
    EXPECT_EQ(view.name, "b");
    EXPECT_EQ(view.ext, ".jpg");
    EXPECT_EQ(renamer.current_photo(), "/f/b.jpg");
}

TEST_F(RenamerFixture, UnreadablePictureStillFillsTheFieldsAndFails) {
    fill({"/f/ok.jpg", "/f/broken.JPG"});
    view.unreadable.insert("/f/broken.JPG");
    core::RenamerProbe::list(renamer).SetItemIndex(0);
    // Shows a good photo first, so there is an old picture that can stay when the next one fails.
    renamer.listaClick();
    core::RenamerProbe::list(renamer).SetItemIndex(1);
    // Step 0 shows the selected entry again. The exception reaches the caller, yet the fields and
    // the current photo must already belong to the new entry. Otherwise a name typed next would go
    // to the wrong file.
    EXPECT_THROW(renamer.VaiPraFoto(0, true), std::runtime_error);
    EXPECT_EQ(view.name, "broken");
    EXPECT_EQ(view.ext, ".JPG");
    EXPECT_EQ(renamer.current_photo(), "/f/broken.JPG");
    EXPECT_EQ(view.picture, "/f/ok.jpg");  // the old picture stays
    EXPECT_EQ(view.log.back(), "picture /f/ok.jpg");  // no focus moved after the failure
}

TEST_F(RenamerFixture, AddImagesSkipsListedPathsAndShowsTheFirstEntryReadyForAName) {
    fill({"/f/IMG_1.JPG"});
    // Paths are compared without regard to case. /f/img_1.jpg matches the entry already listed,
    // and /f/IMG_2.JPG matches /f/img_2.jpg from earlier in the same call. The spelling that came
    // first stays.
    renamer.add_images({"/f/img_2.jpg", "/f/img_1.jpg", "/f/IMG_3.JPG", "/f/IMG_2.JPG"});
    EXPECT_EQ(renamer.photo_list().entries(), (std::vector<std::string>{"/f/IMG_1.JPG", "/f/img_2.jpg", "/f/IMG_3.JPG"}));
    // The first entry of the whole list comes up, here the one listed before the call, and not the
    // first of the new ones.
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 0);
    EXPECT_EQ(view.picture, "/f/IMG_1.JPG");
    EXPECT_EQ(view.name, "IMG_1");
    // Typing replaces the name at once, as after Enter; so too when the photo cannot be shown.
    EXPECT_EQ(view.log, (Log{"picture /f/IMG_1.JPG", "select name", "focus"}));
    // Assigned in place, because the renamer goes on using this same view object.
    view = FakeView();
    view.unreadable.insert("/f/broken.jpg");
    core::RenamerProbe::list(renamer).clear();
    EXPECT_THROW(renamer.add_images({"/f/broken.jpg"}), std::runtime_error);
    // Unlike VaiPraFoto, which moves no focus after a failure, add_images still makes the name
    // ready before the exception gets out.
    EXPECT_EQ(view.log, (Log{"select name", "focus"}));
    EXPECT_EQ(view.name, "broken");
}

TEST_F(RenamerFixture, OneEntryAShotWithCompanionFilesOn) {
    const std::vector<std::string> added = {"/f/IMG_1.CR2", "/f/IMG_1.JPG", "/f/IMG_2.NEF", "/g/IMG_1.CR2",
                                            "/f/DSC_3.ARW", "/f/dsc_3.heic", "/f/IMG_4.png", "/f/IMG_4.DNG"};
    // The order of adding does not decide which file stands for a shot: IMG_1.JPG wins although
    // IMG_1.CR2 came first. DSC_3.ARW gives way to dsc_3.heic, so names are matched without regard
    // to case. /g/IMG_1.CR2 stays because its folder differs.
    renamer.add_images(added);
    // The picture that shows fastest stands for its shot; a RAW file alone, or beside a picture of
    // another kind or in another folder, is listed.
    EXPECT_EQ(renamer.photo_list().entries(), (std::vector<std::string>{"/f/IMG_1.JPG", "/f/IMG_2.NEF", "/g/IMG_1.CR2",
                                                                        "/f/dsc_3.heic", "/f/IMG_4.png", "/f/IMG_4.DNG"}));
    // The list is emptied first, or the second round would skip the paths still listed from the
    // first.
    core::RenamerProbe::list(renamer).clear();
    // The option starts on, so this toggle turns it off, and each file then gets an entry of its
    // own.
    renamer.toggle_option(Option::RenameCompanions);
    renamer.add_images(added);
    EXPECT_EQ(renamer.photo_list().entries(), added);
}

TEST_F(RenamerFixture, RemoveFromListTakesTheEntryOffNeverTheFile) {
    TempFolder folder;
    const std::vector<std::string> photos = {folder.write("a.jpg", "a"), folder.write("b.jpg", "b"),
                                             folder.write("c.jpg", "c")};
    // The second argument is the index to select, so b.jpg is the entry that goes first.
    renamer.use_list(photos, 1);
    view.log.clear();
    // With index 1 gone from three entries, c.jpg moves up into index 1 and becomes the selected
    // one.
    renamer.remove_entry();
    // The next entry comes up as after a rename, ready for a name.
    EXPECT_EQ(renamer.photo_list().entries(), (std::vector<std::string>{photos[0], photos[2]}));
    EXPECT_EQ(view.log, (Log{"picture " + photos[2], "select name", "focus"}));
    // The count is taken after the removal, and the file is named without its folder.
    EXPECT_EQ(view.status, "2 photos left  \u00b7  Taken off the list: b.jpg");
    EXPECT_EQ(folder.contents().size(), 3u);
    // The last entry: the first comes up, and no "Done:)".
    view.log.clear();
    renamer.remove_entry();
    EXPECT_EQ(view.log, (Log{"picture " + photos[0], "select name", "focus"}));
    // Taking off the only entry left has nothing to bring up, so the picture and the current photo
    // are blanked.
    renamer.remove_entry();
    EXPECT_EQ(renamer.photo_list().count(), 0);
    EXPECT_EQ(view.picture, "");
    EXPECT_EQ(renamer.current_photo(), "");
    // With nothing selected there is nothing to take off.
    view.log.clear();
    renamer.remove_entry();
    EXPECT_EQ(view.log, Log{"beep"});
    // The three files are still on disk after the list has been emptied one by one.
    EXPECT_EQ(folder.contents().size(), 3u);
}

TEST_F(RenamerFixture, ClearListAsksFirstWhenMoreThanOnePhotoIsListed) {
    fill({"/f/a.jpg", "/f/b.jpg"});
    // The answer the view gives to a question. A no must leave both entries in the list.
    view.answer = false;
    renamer.clear_list();
    EXPECT_EQ(view.log, Log{"ask Take all 2 photos off the list? The files stay as they are."});
    EXPECT_EQ(renamer.photo_list().count(), 2);
    view.answer = true;
    renamer.clear_list();
    EXPECT_EQ(renamer.photo_list().count(), 0);
}

TEST_F(RenamerFixture, ClearListBlanksTheViewButKeepsPrefixAndSuffix) {
    fill({"/f/a.jpg"});
    core::RenamerProbe::list(renamer).SetItemIndex(0);
    // Shows the photo first, so the picture, name and extension have something in them to be
    // blanked.
    renamer.listaClick();
    view.prefix = "trip-";
    view.suffix = "-x";
    renamer.clear_list();
    EXPECT_EQ(renamer.photo_list().count(), 0);
    EXPECT_EQ(view.picture, "");
    EXPECT_EQ(view.name, "");
    EXPECT_EQ(view.ext, "");
    EXPECT_EQ(renamer.current_photo(), "");
    // The prefix and suffix are not tied to one photo, so they stay and apply to whatever is
    // listed next.
    EXPECT_EQ(view.prefix, "trip-");
    EXPECT_EQ(view.suffix, "-x");
}

TEST_F(RenamerFixture, OptionsStartOnAndReachTheView) {
    for (Option o : {Option::ManterProporcao, Option::AjustarImagem, Option::ExcluirProntas, Option::TrocarEspaco})
        EXPECT_TRUE(renamer.option(o));
    renamer.toggle_option(Option::ManterProporcao);
    renamer.toggle_option(Option::AjustarImagem);
    renamer.toggle_option(Option::TrocarEspaco);
    // A toggle logs its check mark first and then the display setting it drives. TrocarEspaco
    // changes nothing on screen, so its check mark stands alone.
    EXPECT_EQ(view.log, (Log{"check ManterProporcao off", "proportional off", "check AjustarImagem off", "stretch off",
                             "check TrocarEspaco off"}));
    EXPECT_FALSE(renamer.option(Option::AjustarImagem));
}

TEST_F(RenamerFixture, SpaceFilterFollowsItsOption) {
    EXPECT_EQ(renamer.filter_typed(U' '), U'_');
    EXPECT_EQ(renamer.filter_typed(U'a'), U'a');
    // A no-break space is a different character from the plain space and passes through unchanged,
    // even with the option on.
    EXPECT_EQ(renamer.filter_typed(U'\u00a0'), U'\u00a0');
    renamer.toggle_option(Option::TrocarEspaco);
    EXPECT_EQ(renamer.filter_typed(U' '), U' ');
}

TEST_F(RenamerFixture, SaveListWritesExactBytesAndChangesNothingElse) {
    TempFolder folder;
    fill({"/p/a.jpg", "/p/b.jpg"});
    // Selects the second entry, so a save that reset the selection to the first would be noticed.
    core::RenamerProbe::list(renamer).SetItemIndex(1);
    view.log.clear();
    renamer.save_list(folder / "list.txt");
    // Each path ends in a newline, the last one too.
    EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{{"list.txt", "/p/a.jpg\n/p/b.jpg\n"}}));
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 1);
    EXPECT_TRUE(view.log.empty());

    // Two photos are listed, so clear_list asks first. This step needs the view to answer yes by
    // default.
    renamer.clear_list();
    renamer.save_list(folder / "list.txt");
    // Saving an empty list still writes the file and so wipes the two paths from before, instead
    // of leaving them there.
    EXPECT_EQ(folder.contents()["list.txt"], "");
}

TEST_F(RenamerFixture, LoadListReplacesTheListAndShowsTheFirstEntry) {
    TempFolder folder;
    fill({"/old.jpg"});
    // The carriage returns of Windows line ends must not become part of the paths. The repeated
    // /p/b.jpg stays, since loading takes the list as written, unlike add_images.
    const std::string list = folder.write("list.txt", "/p/b.jpg\r\n/p/a.jpg\r\n/p/b.jpg\r\n");
    renamer.load_list(list);
    EXPECT_EQ(renamer.photo_list().entries(), (std::vector<std::string>{"/p/b.jpg", "/p/a.jpg", "/p/b.jpg"}));
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 0);
    EXPECT_EQ(view.picture, "/p/b.jpg");

    // An empty file empties the list and leaves the last photo on screen.
    renamer.load_list(folder.write("empty.txt", ""));
    EXPECT_EQ(renamer.photo_list().count(), 0);
    EXPECT_EQ(view.picture, "/p/b.jpg");
    // The current photo stays along with its picture, although its entry is gone. This differs
    // from clear_list, which blanks both.
    EXPECT_EQ(renamer.current_photo(), "/p/b.jpg");
}

TEST_F(RenamerFixture, LoadListFailureKeepsTheList) {
    TempFolder folder;
    fill({"/keep.jpg"});
    ::mkdir((folder / "dir.txt").c_str(), 0700);
    // One path does not exist and the other is a directory, so both a file that is not there and
    // one that cannot be read as text must end in the same kind of exception.
    for (const std::string& path : {folder / "missing.txt", folder / "dir.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(renamer.load_list(path), std::system_error);
        // The file has to be read in full before the old entries are given up. Clearing the list
        // first would lose them here.
        EXPECT_EQ(renamer.photo_list().entries(), std::vector<std::string>{"/keep.jpg"});
    }
}

// A plain test without the fixture, because the renamer has to be built on the failing file
// system.
TEST(LoadList, RetriesOnceWithTheConvertedName) {
    TempFolder folder;
    FakeView view;
    FirstReadFails fs;
    Renamer renamer(view, fs);
    // The file exists only under the converted name, so a second read of the original path would
    // fail too.
    folder.write("l.txt.enc", "/p/a.jpg\n");
    renamer.load_list(folder / "l.txt");
    // Two reads in this order: the name as given, then the converted one. The first failure must
    // not reach the caller.
    EXPECT_EQ(fs.reads, (std::vector<std::string>{folder / "l.txt", folder / "l.txt.enc"}));
    EXPECT_EQ(renamer.photo_list().entries(), std::vector<std::string>{"/p/a.jpg"});
}
