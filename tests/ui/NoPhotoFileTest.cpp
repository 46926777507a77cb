// SPDX-License-Identifier: GPL-3.0-or-later
// Names in the list that lead to no photo file, in the main window: each gets "Ops..." with a sentence
// that says what it is, the photo before it stays on screen, and the photos after it come.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "picture/PhotoFile.h"
#include "tests/kit/OddFiles.h"

TEST_F(MainWindowTest, NamesLeadingToNoPhotoFileSayWhatTheyAreAndThePhotosAfterThemCome) {
    const std::string first = photo("first.png", 0xff0000ff);
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder / "zero.tif").c_str()), 0);
    ASSERT_EQ(::mkdir((folder / "folder.jpg").c_str(), 0700), 0);
    const kit::BoundSocket socket(folder / "socket.png");
    kit::sparse_file(folder / "huge.tif", 2 * picture::kLargestWholeFile);
    const std::string last = photo("last.png", 0x0000ffff);
    struct Case {
        const char* name;
        const char* says;  // after the quoted path
    };
    const Case cases[] = {
        {"pipe.jpg", " is not a photo file but a named pipe"},
        {"zero.tif", " is not a photo file but a device"},
        {"folder.jpg", " is not a photo file but a folder"},
        {"socket.png", " is not a photo file but a socket"},
        {"huge.tif",
         " is too large to be shown (2.0\u00a0GB): a picture of its kind is read whole into memory, and "
         "may be at most 1.0\u00a0GB"},
    };
    // A list file can name anything; the names after the photo on screen are read ahead beside it.
    std::vector<std::string> paths = {first};
    for (const Case& c : cases) paths.push_back(folder / c.name);
    paths.push_back(last);
    window.renamer.add_images(paths);
    EXPECT_EQ(shown_photo(), first);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.boxes.clear();
        window.btNext.clicked();
        look();
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].caption, "Ops...");
        EXPECT_EQ(window.boxes[0].text, "\u201c" + folder / c.name + "\u201d" + c.says);
        EXPECT_EQ(window.nome.get_text() + window.extensao.get_text(), c.name);
        // Never the picture of another photo beside this one's name: the view says why it shows none.
        EXPECT_EQ(shown_photo(), "");
        EXPECT_EQ(window.probe.cannot_show(), "This photo cannot be shown: " + window.boxes[0].text);
    }
    window.boxes.clear();
    window.btNext.clicked();
    EXPECT_EQ(shown_photo(), last);
    EXPECT_TRUE(window.boxes.empty());
    expect_list_mirrors_core();
}
