// SPDX-License-Identifier: GPL-3.0-or-later
// The main window over the folder listings, as the program runs it: the line under the list follows
// the files another program copies beside the photo shown or takes away, and Enter renames the group
// as the folder holds it then.
#include <cstdio>

#include "MainWindowFixture.h"
#include "core/FolderListings.h"

namespace {

class FolderWatchTest : public ::testing::Test {
protected:
    FolderWatchTest() {
        window.use_folder_listings(file_system);
        window.show();
        pump();
    }

    std::string photo(const std::string& name) {
        auto pixels = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 40, 30);
        pixels->fill(0x3366ccff);
        pixels->save(folder / name, "jpeg");
        return folder / name;
    }
    // What the line under the list says once it says `wanted`, or after the time limit.
    std::string line_once(const std::string& wanted) {
        run_until([&] { return window.m_status.get_text() == wanted; });
        return window.m_status.get_text();
    }

    TempFolder folder;
    TempFolder card;  // where copies come from
    core::PosixFileSystem disk;
    core::FolderListings file_system{disk};
    TestWindow window{file_system};
};

}  // namespace

TEST_F(FolderWatchTest, TheLineUnderTheListFollowsFilesCopiedInAndTakenAway) {
    window.renamer.add_images({photo("IMG_1.jpg"), photo("IMG_2.jpg")});
    EXPECT_TRUE(run_until([&] { return window.probe.shown_path() == folder / "IMG_1.jpg"; }));
    EXPECT_EQ(line_once(""), "");

    // A copy writes the file under its name; a move from elsewhere on the drive brings it whole.
    folder.write("IMG_1.CR2", "raw");
    EXPECT_EQ(line_once("+ CR2"), "+ CR2");
    ASSERT_EQ(std::rename(card.write("IMG_1.xmp", "sidecar").c_str(), (folder / "IMG_1.xmp").c_str()), 0);
    EXPECT_EQ(line_once("+ CR2, XMP"), "+ CR2, XMP");
    ASSERT_EQ(std::remove((folder / "IMG_1.CR2").c_str()), 0);
    EXPECT_EQ(line_once("+ XMP"), "+ XMP");
    ASSERT_EQ(std::rename((folder / "IMG_1.xmp").c_str(), (folder / "IMG_1.XMP").c_str()), 0);
    folder.write("IMG_1.MOV", "video");
    EXPECT_EQ(line_once("+ MOV, XMP"), "+ MOV, XMP");

    // Enter renames the group the folder holds now.
    window.nome.set_text("beach");
    press_key(window.nome, GDK_Return);
    std::vector<std::string> names;
    for (const auto& [name, content] : folder.contents()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"IMG_2.jpg", "beach.MOV", "beach.XMP", "beach.jpg"}));
    EXPECT_TRUE(window.boxes.empty());
}
