// SPDX-License-Identifier: GPL-3.0-or-later
// Files straight from real cameras renamed through the window, as a user does it: a Canon RAW with
// the thumbnail the camera wrote beside it, an iPhone's live photo, and the same live photo after an
// export named its video otherwise. Each is one shot, renamed whole and taken back whole.
#include "MainWindowFixture.h"
#include "picture/ShotIdentifiersInFiles.h"
#include "tests/kit/CameraFiles.h"

namespace {

class CameraFilesWindowTest : public MainWindowTest {
protected:
    CameraFilesWindowTest() { window.use_shot_identifiers(shot_identifiers); }

    // Types the name over the photo shown, once it is on screen, and presses Enter.
    void name_shown_photo(const std::string& name) {
        look();
        window.nome.set_text(name);
        press_key(window.nome, GDK_Return);
    }

    picture::ShotIdentifiersInFiles shot_identifiers;
    TempFolder exported;
};

}  // namespace

TEST_F(CameraFilesWindowTest, EachShotIsRenamedWholeAndTakenBackWhole) {
    for (const char* name : {"CRW_0304.CRW", "CRW_0304.THM", "IMG_3589.HEIC", "IMG_3589.mov"})
        kit::copy_camera_file(name, folder / name);
    kit::copy_camera_file("IMG_3589.HEIC", exported / "IMG_3589.HEIC");
    kit::copy_camera_file("IMG_3589.mov", exported / "IMG_3589_HEVC.MOV");
    const auto before = folder.contents();
    const auto exported_before = exported.contents();
    window.renamer.add_images({folder / "CRW_0304.CRW", folder / "IMG_3589.HEIC", exported / "IMG_3589.HEIC"});

    struct Step {
        const char* status;  // the files that go with the photo shown, first under the list
        const char* name;
    };
    const Step steps[] = {{"+ THM", "chart"}, {"+ MOV", "live"}, {"+ MOV", "shared"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(window.m_status.get_text().substr(0, std::string(step.status).size()), step.status)
            << window.m_status.get_text();
        name_shown_photo(step.name);
    }
    EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{
                                     {"chart.CRW", before.at("CRW_0304.CRW")},
                                     {"chart.THM", before.at("CRW_0304.THM")},
                                     {"live.HEIC", before.at("IMG_3589.HEIC")},
                                     {"live.mov", before.at("IMG_3589.mov")},
                                 }));
    // The video the export named otherwise takes the photo's new name with its own extension.
    EXPECT_EQ(exported.contents(), (std::map<std::string, std::string>{
                                       {"shared.HEIC", exported_before.at("IMG_3589.HEIC")},
                                       {"shared.MOV", exported_before.at("IMG_3589_HEVC.MOV")},
                                   }));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Done:)");

    for (int i = 0; i < 3; ++i) window.m_undo_rename_item.activate();
    EXPECT_EQ(folder.contents(), before);
    EXPECT_EQ(exported.contents(), exported_before);
    EXPECT_EQ(window.renamer.photo_list().count(), 3);
    EXPECT_EQ(window.boxes.size(), 1u);
}
