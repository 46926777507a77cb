// SPDX-License-Identifier: GPL-3.0-or-later
// Photos and folders named on the command line: what comes into the list, in which order, and the one
// box that names every path that brought no photo.
#include <sys/stat.h>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "ui/CommandLinePaths.h"

namespace {

// The number of times needle occurs in text.
int occurrences(const std::string& text, const std::string& needle) {
    int found = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++found;
    return found;
}

}  // namespace

TEST_F(MainWindowTest, CommandLinePathsComeInInOrderAndTheMissingOnesAreNamedInOneBox) {
    const std::string single = photo("single.png");
    ::mkdir((folder / "trip").c_str(), 0700);
    const std::string later = photo("trip/IMG_10.jpg");
    const std::string earlier = photo("trip/IMG_9.png");
    folder.write("trip/notes.txt", "x");
    ::mkdir((folder / "empty").c_str(), 0700);
    folder.write("notes.txt", "x");
    const std::string missing = folder / "gone.jpg";

    ui::open_paths(window, {single, folder / "trip", missing, folder / "empty", folder / "notes.txt", single});

    // The folder's photos by name, numbers by value; the repeated photo once; the first entry shown.
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{single, earlier, later}));
    expect_list_mirrors_core();
    EXPECT_EQ(window.renamer.photo_list().ItemIndex(), 0);
    EXPECT_EQ(window.nome.get_text(), "single");
    ASSERT_EQ(window.boxes.size(), 1u);
    const std::string& text = window.boxes[0].text;
    EXPECT_EQ(occurrences(text, missing), 1) << text;
    EXPECT_EQ(occurrences(text, folder / "empty"), 1) << text;
    EXPECT_EQ(occurrences(text, folder / "notes.txt"), 1) << text;
    EXPECT_EQ(occurrences(text, single), 0) << text;
    EXPECT_EQ(window.boxes[0].flags, core::MB_ICONERROR);
}

TEST_F(MainWindowTest, CommandLinePathsRelativeToTheCurrentFolderAreListedInFull) {
    const std::string shown = photo("shown.png");
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    ui::open_paths(window, {"./shown.png"});
    ASSERT_EQ(::chdir(before), 0);
    std::free(before);

    EXPECT_EQ(window.renamer.photo_list().entries(), std::vector<std::string>{shown});
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(MainWindowTest, CommandLinePathsThatBringNothingLeaveTheWindowAsItWas) {
    ui::open_paths(window, {folder / "gone.jpg"});
    EXPECT_TRUE(window.renamer.photo_list().entries().empty());
    EXPECT_EQ(window.renamer.photo_list().ItemIndex(), -1);
    EXPECT_TRUE(window.nome.get_text().empty());
    ASSERT_EQ(window.boxes.size(), 1u);
}

TEST_F(MainWindowTest, CommandLineFolderBringsThePhotosOfItsSubfolders) {
    for (const char* name : {"DCIM", "DCIM/100CANON", "DCIM/101CANON", "DCIM/.thumbnails", "bare", "bare/sub"})
        ::mkdir((folder / name).c_str(), 0700);
    const std::string first = photo("DCIM/100CANON/IMG_0001.jpg"), second = photo("DCIM/101CANON/IMG_0002.png");
    photo("DCIM/.thumbnails/IMG_0001.jpg");
    folder.write("bare/sub/notes.txt", "x");

    ui::open_paths(window, {folder / "DCIM", folder / "bare"});
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(shown_photo(), first);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_NE(window.boxes[0].text.find(folder / "bare (no photo found in this folder or below it)"), std::string::npos)
        << window.boxes[0].text;
}

TEST_F(MainWindowTest, CommandLineFirstPhotoIsReadBeforeTheWindowExistsAndShownInIt) {
    const std::string first = photo("first.jpg");
    ::mkdir((folder / "trip").c_str(), 0700);
    folder.write("notes.txt", "x");
    struct Case {
        std::string path;
        bool read;
    };
    // Only a photo file named first is read ahead; a folder's photos come in once it has been walked.
    const Case cases[] = {
        {first, true}, {folder / "trip", false}, {folder / "notes.txt", false}, {folder / "gone.jpg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ui::PictureView::HeadStart head_start = ui::read_first_photo({c.path, first}, {649, 488});
        EXPECT_EQ(head_start.reader != nullptr, c.read);
        EXPECT_EQ(head_start.path, c.read ? c.path : "");
    }

    // Named relative to the current folder, as a file manager may: read under the name the list gets.
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    ui::PictureView::HeadStart head_start = ui::read_first_photo({"./first.jpg"}, TfrmDaxRenomeia::first_view_size());
    ASSERT_EQ(::chdir(before), 0);
    std::free(before);
    EXPECT_EQ(head_start.path, first);
    TestWindow started{file_system, std::move(head_start)};
    started.show();
    ui::open_paths(started, {first});
    EXPECT_TRUE(run_until([&] { return started.probe.shown_path() == first && !started.probe.showing_preview(); }));
    // What the window left for the main loop to do runs while it is there.
    pump();
}

TEST_F(MainWindowTest, ACameraFolderShootingRawAndJpegIsListedOneEntryAShot) {
    ::mkdir((folder / "100CANON").c_str(), 0700);
    const std::string jpeg = photo("100CANON/IMG_0001.JPG");
    folder.write("100CANON/IMG_0001.CR2", "raw");
    folder.write("100CANON/IMG_0002.CR2", "a RAW file alone");
    ui::open_paths(window, {folder / "100CANON"});
    // The JPEG stands for its shot and the RAW file goes with it; a RAW file alone is listed.
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{jpeg, folder / "100CANON/IMG_0002.CR2"}));
    EXPECT_EQ(shown_photo(), jpeg);
    EXPECT_NE(window.m_status.get_text().find("+ CR2"), std::string::npos) << window.m_status.get_text();
}
