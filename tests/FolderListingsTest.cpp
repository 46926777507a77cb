// SPDX-License-Identifier: GPL-3.0-or-later
// The folder listings the core keeps: read once in the background, kept true by the program's own
// renames and by what the window's watch reports, and never the judge of whether a name is free.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

#include "FakeShotIdentifiers.h"
#include "NothingLost.h"
#include "PhotosOnDisk.h"
#include "core/FolderListings.h"
#include "shim/FaultShim.h"

namespace {

// The disk with the listings in front of it, as the program runs them.
struct Disk {
    core::PosixFileSystem disk;
};
struct ListedDisk : Disk, core::FolderListings {
    ListedDisk() : core::FolderListings(disk) {}
};

struct FolderListings : PhotosOnDisk<ListedDisk> {
    fault::Scope faults;

    // Waits for the folder's reading in the background, then has the line look again, as the window
    // does when the listings say they have read it.
    void listed() {
        (void)fs.list_folder(folder.path());
        renamer.refresh_companions();
    }
    // Another program adds a file, and the watch on the folder says so.
    void appears(const std::string& name, const std::string& content) {
        renamer.folder_changed(folder.write(name, content), core::EntryChange::Appeared);
        renamer.refresh_companions();
    }
};

}  // namespace

TEST_F(FolderListings, FollowTheProgramsOwnRenamesUndoRedoAndAFileAddedBetweenEnters) {
    folder.write("IMG_1.CR2", "raw IMG_1");
    photos({"IMG_1.jpg", "IMG_2.png", "IMG_3.jpg"});
    EXPECT_EQ(view.watched, (std::vector<std::string>{folder.path()}));
    listed();
    EXPECT_EQ(view.status, "+ CR2");
    const Tree before = snapshot(folder.path());

    type_and_enter("beach");
    EXPECT_TRUE(folder.contents().count("beach.CR2"));
    // beach.png would join the shot whose RAW file is beach.CR2, which only the program's own rename
    // put there since the folder was read.
    type_and_enter("beach");
    EXPECT_TRUE(folder.contents().count("beach_1.png"));

    renamer.undo_rename();
    renamer.undo_rename();
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_EQ(view.picture, folder / "IMG_1.jpg");
    EXPECT_EQ(view.status.substr(0, 5), "+ CR2");

    renamer.redo_rename();
    EXPECT_EQ(view.picture, folder / "IMG_2.png");
    EXPECT_TRUE(folder.contents().count("beach.CR2"));
    renamer.show_entry(1);
    EXPECT_EQ(view.picture, folder / "IMG_3.jpg");
    EXPECT_EQ(view.status.substr(0, 1), "2");  // "2 photos left", nothing goes with it

    // A copy from the card brings its RAW file while the photo is on screen.
    appears("IMG_3.CR2", "raw IMG_3");
    EXPECT_EQ(view.status.substr(0, 5), "+ CR2");
    // Its sidecar comes the moment before Enter, before the line could look again.
    renamer.folder_changed(folder.write("IMG_3.xmp", "sidecar IMG_3"), core::EntryChange::Appeared);
    type_and_enter("dune");
    EXPECT_EQ(folder.contents().count("dune.CR2"), 1u);
    EXPECT_EQ(folder.contents().count("dune.xmp"), 1u);
    EXPECT_EQ(folder.contents().count("IMG_3.xmp"), 0u);
}

TEST(FolderListingsBehind, TheDriveNeverLetARenameReplaceAFile) {
    // A shot on disk, shown, its folder read; the watch then reports nothing of what follows.
    struct Shot {
        fault::Scope faults;
        TempFolder folder;
        FakeView view;
        ListedDisk fs;
        core::Renamer renamer{view, fs};
        Shot() {
            folder.write("IMG_1.CR2", "raw");
            folder.write("IMG_1.xmp", "sidecar");
            kit::list_and_show(renamer, {folder.write("IMG_1.jpg", "photo"), folder.write("IMG_2.jpg", "next")});
            (void)fs.list_folder(folder.path());
            renamer.refresh_companions();
        }
    };
    const std::string theirs = "another program's";
    // Another program writes the name just before the move to it.
    auto as_it_moves_to = [&](const char* name) {
        return [&theirs, name](Shot& shot) {
            fault::before(
                "renameat2", [&] { shot.folder.write(name, theirs); }, "-> " + (shot.folder / name));
        };
    };
    using Files = std::map<std::string, std::string>;
    const Files counted_up = {{"beach_1.jpg", "photo"}, {"beach_1.CR2", "raw"}, {"beach_1.xmp", "sidecar"}};
    auto and_theirs = [&](const char* name) {
        Files files = counted_up;
        files[name] = theirs;
        return files;
    };
    struct Case {
        const char* what;
        std::function<void(Shot&)> meanwhile;
        Files expected;  // beside IMG_2.jpg
    };
    const Case cases[] = {
        {"beach.jpg appears as the photo moves", as_it_moves_to("beach.jpg"), and_theirs("beach.jpg")},
        {"beach.CR2 appears as the RAW file moves", as_it_moves_to("beach.CR2"), and_theirs("beach.CR2")},
        {"beach.xmp appears as the sidecar moves", as_it_moves_to("beach.xmp"), and_theirs("beach.xmp")},
        {"beach.CR2 was there before Enter", [&](Shot& shot) { shot.folder.write("beach.CR2", theirs); },
         and_theirs("beach.CR2")},
        {"the sidecar went before Enter",
         [](Shot& shot) { ::unlink((shot.folder / "IMG_1.xmp").c_str()); },
         {{"beach.jpg", "photo"}, {"beach.CR2", "raw"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shot shot;
        ASSERT_EQ(shot.view.status, "+ CR2, XMP");
        c.meanwhile(shot);
        kit::type_and_enter(shot.renamer, shot.view, "beach");
        fault::reset();

        Files expected = c.expected;
        expected["IMG_2.jpg"] = "next";
        EXPECT_EQ(shot.folder.contents(), expected);
        EXPECT_EQ(shot.view.picture, shot.folder / "IMG_2.jpg");
        for (const std::string& line : shot.view.log) EXPECT_NE(line.substr(0, 4), "box ");
    }
}

TEST(FolderListingsOfAFailingCard, AFolderThatCouldNotBeReadWholeInTheBackgroundIsReadAgain) {
    // The card does not answer the first reading, made in the background: at its start, or after a
    // few names (a listing cut short would leave out for good what it missed).
    struct Case {
        const char* call;
        int passing;
    };
    for (const Case& c : {Case{"opendir", 0}, Case{"readdir", 3}}) {
        SCOPED_TRACE(c.call);
        fault::Scope faults;
        TempFolder folder;
        FakeView view;
        ListedDisk fs;
        core::Renamer renamer{view, fs};
        // Among many names, the raw file is hardly ever one of the first few read.
        folder.write("IMG_1.CR2", "raw");
        for (int n = 3; n < 40; ++n) folder.write("IMG_" + std::to_string(n) + ".jpg", "");
        const std::string without_slash = folder.path().substr(0, folder.path().size() - 1);
        fault::fail(c.call, EIO, without_slash, c.passing);
        kit::list_and_show(renamer, {folder.write("IMG_1.jpg", "shot"), folder.write("IMG_2.jpg", "other")});
        (void)fs.list_folder(folder.path());
        renamer.refresh_companions();
        EXPECT_EQ(view.status.rfind("+ CR2", 0), 0u) << view.status;
        kit::type_and_enter(renamer, view, "beach");
        EXPECT_EQ(folder.contents().count("beach.CR2"), 1u);
    }
}

TEST(FolderListingsOfLivePhotos, AVideoUnderAnotherNameJoinsTheShotOnceItsContentIsWritten) {
    // A copy makes the live photo's video first and writes it after: the identifier that makes it the
    // photo's is there only then, though no name came or went.
    struct Case {
        const char* what;
        bool line_looks_again;  // the watch's refresh comes before Enter
    };
    const Case cases[] = {{"the line looks again before Enter", true}, {"Enter comes first", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        FakeView view;
        ListedDisk fs;
        FakeShotIdentifiers identifiers;
        core::Renamer renamer{view, fs};
        renamer.use_shot_identifiers(identifiers);
        kit::list_and_show(renamer, {folder.write("IMG_1.HEIC", "shot A"), folder.write("IMG_2.HEIC", "shot B")});
        (void)fs.list_folder(folder.path());
        renamer.refresh_companions();

        renamer.folder_changed(folder.write("IMG_1_HEVC.MOV", ""), core::EntryChange::Appeared);
        renamer.refresh_companions();
        EXPECT_EQ(view.status.find("MOV"), std::string::npos) << view.status;
        renamer.folder_changed(folder.write("IMG_1_HEVC.MOV", "shot A"), core::EntryChange::Written);
        if (c.line_looks_again) {
            renamer.refresh_companions();
            EXPECT_EQ(view.status.rfind("+ MOV", 0), 0u) << view.status;
        }
        kit::type_and_enter(renamer, view, "beach");
        EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{
                                         {"beach.HEIC", "shot A"}, {"beach.MOV", "shot A"}, {"IMG_2.HEIC", "shot B"}}));
    }
}
