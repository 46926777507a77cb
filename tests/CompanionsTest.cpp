// SPDX-License-Identifier: GPL-3.0-or-later
// The files that go with a photo (its RAW, its video, its sidecars) renamed with it on a real folder:
// one counter for all, all or nothing, out of the list together, taken back together.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "FakeShotIdentifiers.h"
#include "NothingLost.h"
#include "PhotosOnDisk.h"
#include "core/PhotoKinds.h"
#include "core/RenameStep.h"
#include "shim/FaultShim.h"
#include "tests/kit/CameraFiles.h"
#include "tests/kit/RenamerProbe.h"

using Files = std::map<std::string, std::string>;

namespace {

// The base supplies the folder, the photos in the list, the view and the renamer. A test writes
// the companions with beside() first and then calls photos(), so that they are already there when
// the photo comes up.
struct Companions : PhotosOnDisk<> {
    // A member, so that it lives exactly as long as one test.
    fault::Scope faults;

    // Files that are not in the list, only beside the photos.
    void beside(std::initializer_list<const char*> names) {
        // The content carries the original name, "file IMG_1.CR2" against "photo IMG_1.jpg" for a
        // listed photo, so a comparison after a rename shows which file ended up under which name.
        for (const char* name : names) folder.write(name, std::string("file ") + name);
    }
    // Asks without a reader of shot identifiers, so what comes back was matched by name alone. The
    // folder's path is cut off to leave bare names.
    std::vector<std::string> companion_names(const std::string& photo) {
        std::vector<std::string> names;
        for (const std::string& path : core::companions_of(fs, folder / photo))
            names.push_back(path.substr(folder.path().size()));
        return names;
    }
};

}  // namespace

// IMG_12.CR2 and "IMG_1 copy.CR2" begin like IMG_1 but have other stems, so they stay out. A
// sidecar may follow the stem (img_1.xmp, in any case) or the full name of a file in the group
// (IMG_1.CR2.XMP).
TEST_F(Companions, AreTheSameShotsFilesAndTheSidecarsOfEach) {
    beside({"IMG_1.JPG", "IMG_1.CR2", "img_1.xmp", "IMG_1.JPG.xmp", "IMG_1.CR2.XMP", "IMG_1.MOV", "IMG_1.aae",
            "IMG_1.png", "IMG_1.txt", "IMG_12.CR2", "IMG_1 copy.CR2", "DSC_5.NEF", "DSC_5.JPG", "DSC_5.nef.xmp",
            "DSC_5.png", "clip.MP4", "clip.jpg"});
    struct Case {
        const char* photo;
        // In the order companions_of returns them, which is part of the check: capitals sort
        // before small letters, so img_1.xmp comes last.
        std::vector<std::string> companions;
    };
    const Case cases[] = {
        // Another picture of the same stem (a PNG) is a photo of its own; text files are no sidecars.
        {"IMG_1.JPG", {"IMG_1.CR2", "IMG_1.CR2.XMP", "IMG_1.JPG.xmp", "IMG_1.MOV", "IMG_1.aae", "img_1.xmp"}},
        // Beside a RAW photo the camera's JPEG of the same shot goes with it too.
        {"DSC_5.NEF", {"DSC_5.JPG", "DSC_5.nef.xmp"}},
        {"DSC_5.png", {"DSC_5.NEF", "DSC_5.nef.xmp"}},
        {"clip.jpg", {"clip.MP4"}},
        {"IMG_12.CR2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photo);
        EXPECT_EQ(companion_names(c.photo), c.companions);
    }
    // Each extension is named once, in capitals, where it first appears in the list of companions:
    // the three XMP sidecars of IMG_1.JPG give one "XMP", after CR2.
    EXPECT_EQ(core::companions_text(core::companions_of(fs, folder / "IMG_1.JPG")), "+ CR2, XMP, MOV, AAE");
}

// beach_1.xmp.bak only begins like beach_1.xmp, the name the sidecar is to get, so it does not
// push the counter on to _2.
TEST_F(Companions, OneCounterForAllChosenBecauseOnlyACompanionsNameWasTaken) {
    // beach.jpg is free, but beach.CR2 is not: the whole group takes _1, which is free for all.
    beside({"IMG_1.CR2", "IMG_1.xmp", "beach.CR2", "beach_1.xmp.bak"});
    photos({"IMG_1.jpg", "IMG_2.jpg"});
    const Tree before = snapshot(folder.path());
    type_and_enter("beach");
    EXPECT_EQ(folder.contents(), (Files{{"beach_1.jpg", "photo IMG_1.jpg"},
                                        {"beach_1.CR2", "file IMG_1.CR2"},
                                        {"beach_1.xmp", "file IMG_1.xmp"},
                                        {"beach.CR2", "file beach.CR2"},
                                        {"beach_1.xmp.bak", "file beach_1.xmp.bak"},
                                        {"IMG_2.jpg", "photo IMG_2.jpg"}}));
    EXPECT_TRUE(NothingLost(before, snapshot(folder.path()), {"IMG_1.jpg", "IMG_1.CR2", "IMG_1.xmp"}));
    EXPECT_EQ(view.picture, folder / "IMG_2.jpg");
}

// By the time IMG_1.MOV is refused, the photo and the RAW file already have their new names. Both
// have to go back, and IMG_1.xmp must not be tried on its own.
TEST_F(Companions, AFailureOnTheThirdFileGivesTheFirstTwoTheirNamesBack) {
    beside({"IMG_1.CR2", "IMG_1.MOV", "IMG_1.xmp"});
    photos({"IMG_1.jpg", "IMG_2.jpg"});
    const Tree before = snapshot(folder.path());
    // The photo, then its files by name: IMG_1.CR2, IMG_1.MOV (the third), IMG_1.xmp.
    fault::fail("renameat2", EIO, "IMG_1.MOV", 0, true);
    // rename and link fail for this file as well, so the move fails whichever of the three calls
    // it is made with.
    fault::fail("rename", EIO, "IMG_1.MOV", 0, true);
    fault::fail("link", EIO, "IMG_1.MOV", 0, true);
    type_and_enter("beach");
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_TRUE(NothingLost(before, snapshot(folder.path())));
    EXPECT_EQ(view.log, (std::vector<std::string>{"box " + core::kRenameErrorText}));
    EXPECT_EQ(view.last_box_caption, core::kRenameErrorCaption);
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"IMG_1.jpg", "IMG_2.jpg"}));
    // A group that went back whole leaves no step to undo.
    EXPECT_FALSE(renamer.can_undo());
}

// IMG_1.CR2 is both a companion of the shown photo and an entry of its own, so it has to leave the
// list with it. IMG_1.MOV.jpg is a photo with the stem "IMG_1.MOV" and stays.
TEST_F(Companions, ListEntriesOfTheGroupLeaveWithThePhotoUndoBringsThemBackRedoTakesThemOutAgain) {
    beside({"IMG_1.xmp"});
    // The 2 is the index of the photo shown first, IMG_1.JPG.
    photos({"IMG_0.jpg", "IMG_1.CR2", "IMG_1.JPG", "IMG_1.MOV.jpg", "IMG_2.jpg"}, 2);
    EXPECT_EQ(view.status, "+ CR2, XMP");
    const Tree before = snapshot(folder.path());
    type_and_enter("beach");
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"IMG_0.jpg", "IMG_1.MOV.jpg", "IMG_2.jpg"}));
    EXPECT_EQ(view.picture, folder / "IMG_1.MOV.jpg");
    // Entries 1 and 2 are gone, so the photo that was at 3 is now at 1. Had only the shown entry
    // been taken out, the index would have stayed at 2.
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 1);
    EXPECT_TRUE(NothingLost(before, snapshot(folder.path()), {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"}));
    EXPECT_TRUE(folder.contents().count("beach.CR2") && folder.contents().count("beach.xmp"));

    const Tree renamed = snapshot(folder.path());
    const std::vector<std::string> all = {"IMG_0.jpg", "IMG_1.CR2", "IMG_1.JPG", "IMG_1.MOV.jpg", "IMG_2.jpg"};

    renamer.undo_rename();
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_EQ(entry_names(), all);
    EXPECT_EQ(view.picture, folder / "IMG_1.JPG");
    // Both entries are back in their old places, so the photo is at 2 again, behind IMG_1.CR2.
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 2);

    // Made again, the rename takes the same entries out: the next photo is never a file just renamed.
    renamer.redo_rename();
    EXPECT_EQ(snapshot(folder.path()), renamed);
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"IMG_0.jpg", "IMG_1.MOV.jpg", "IMG_2.jpg"}));
    EXPECT_EQ(view.picture, folder / "IMG_1.MOV.jpg");
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 1);

    // And taken back again, each entry comes back once, where it was.
    renamer.undo_rename();
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_EQ(entry_names(), all);
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 2);
}

// After such a rename the old entry is still in the list, so the undo must not put in a second one
// for the same photo.
TEST_F(Companions, UndoAfterARenameUnderConvertedNamesListsThePhotoOnce) {
    beside({"IMG_1.CR2"});
    photos({"IMG_1.jpg", "IMG_2.jpg"});
    const Tree before = snapshot(folder.path());
    fault::fail("renameat2", EILSEQ);  // the first try only; the one with converted names works
    type_and_enter("beach");
    // Both files went, although the first try failed: the retry covers the whole group.
    EXPECT_TRUE(folder.contents().count("beach.jpg") && folder.contents().count("beach.CR2"));
    // Such a rename leaves the list and the view as they are.
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"IMG_1.jpg", "IMG_2.jpg"}));

    renamer.undo_rename();
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"IMG_1.jpg", "IMG_2.jpg"}));
    EXPECT_EQ(view.picture, folder / "IMG_1.jpg");

    // Making the rename again leaves the list alone just as the first time did, although the files
    // do get their new names.
    renamer.redo_rename();
    EXPECT_TRUE(folder.contents().count("beach.jpg") && folder.contents().count("beach.CR2"));
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"IMG_1.jpg", "IMG_2.jpg"}));
}

// beach.jpg and beach.xmp could go back, as their old names are free, but that would part them
// from the RAW file, whose old name is taken.
TEST_F(Companions, UndoIsAllOrNothingToo) {
    beside({"IMG_1.CR2", "IMG_1.xmp"});
    photos({"IMG_1.jpg", "IMG_2.jpg"});
    type_and_enter("beach");
    // Another program takes the RAW file's old name meanwhile: nothing of the group goes back.
    folder.write("IMG_1.CR2", "someone else's");
    const Tree before_undo = snapshot(folder.path());
    renamer.undo_rename();
    EXPECT_EQ(snapshot(folder.path()), before_undo);
    // rfind with position 0 compares only the start of the text, because the path of the file in
    // the way follows. The streamed entry is shown if the check fails.
    EXPECT_EQ(view.log.back().rfind("box Cannot undo the rename: another file is called", 0), 0u) << view.log.back();
    // Said once, then passed over.
    EXPECT_FALSE(renamer.can_undo());
}

// One toggle is enough to switch the option off, because a new renamer has it on, as the first
// status shows. The line under the photo follows at once, before anything is renamed.
TEST_F(Companions, SwitchedOffOnlyThePhotoIsRenamed) {
    beside({"IMG_1.CR2", "IMG_1.xmp"});
    photos({"IMG_1.jpg", "IMG_2.jpg"});
    EXPECT_EQ(view.status, "+ CR2, XMP");
    renamer.toggle_option(core::Option::RenameCompanions);
    EXPECT_EQ(view.status, "");
    type_and_enter("beach");
    EXPECT_EQ(folder.contents(), (Files{{"beach.jpg", "photo IMG_1.jpg"},
                                        {"IMG_1.CR2", "file IMG_1.CR2"},
                                        {"IMG_1.xmp", "file IMG_1.xmp"},
                                        {"IMG_2.jpg", "photo IMG_2.jpg"}}));
}

// A counter cannot help here, since both files of the group would get the same one. With the
// extension emptied, for example, the photo becomes "beach", so its sidecar IMG_1.JPG.xmp becomes
// "beach.xmp", which is also what IMG_1.xmp becomes.
TEST_F(Companions, TwoFilesThatWouldTakeOneNameMoveNothingAndTheBoxNamesBoth) {
    struct Case {
        const char* name;
        std::vector<const char*> beside;
        std::string extension;  // typed in the extension field
        // The two files in the order the box names them, and the name both would get.
        std::string first, second, both_called;
    };
    const Case cases[] = {
        {"two sidecars differing in letter case", {"IMG_1.xmp", "img_1.xmp"}, ".JPG", "IMG_1.xmp", "img_1.xmp",
         "beach.xmp"},
        {"the photo's two sidecars, the extension emptied", {"IMG_1.xmp", "IMG_1.JPG.xmp"}, "", "IMG_1.JPG.xmp",
         "IMG_1.xmp", "beach.xmp"},
        {"the photo typed with its RAW file's extension", {"IMG_1.CR2"}, ".CR2", "IMG_1.JPG", "IMG_1.CR2", "beach.CR2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is shared by all cases, so what the last one left is removed; its two photos
        // go from the list just below.
        for (const auto& [name, content] : folder.contents()) ::unlink((folder / name).c_str());
        for (const char* name : c.beside) folder.write(name, std::string("file ") + name);
        core::RenamerProbe::list(renamer).clear();
        photos({"IMG_1.JPG", "IMG_2.jpg"});
        const Tree before = snapshot(folder.path());
        view.ext = c.extension;
        type_and_enter("beach");
        EXPECT_EQ(snapshot(folder.path()), before);
        // An assertion, because the next line reads the first entry. It also shows that no second
        // box follows.
        ASSERT_EQ(view.log.size(), 1u);
        EXPECT_EQ(view.log[0], "box \"" + folder / c.first + "\" and \"" + folder / c.second + "\" would both be called \"" +
                                   folder / c.both_called +
                                   "\", so nothing was renamed. Rename or remove one of them, or switch off Settings "
                                   "\u203a Rename companion files, then press Enter again.");
        EXPECT_EQ(entry_names(), (std::vector<std::string>{"IMG_1.JPG", "IMG_2.jpg"}));
        EXPECT_FALSE(renamer.can_undo());
    }
}

// A name can be free and still not be usable: trip.JPG does not exist, but beside trip.NEF it
// would from then on count as part of that shot and be renamed with it. So the counter goes on
// until no file that would join the group stands under the stem. trip.HEIC beside trip.JPG is
// fine, as two such pictures do not go together.
TEST_F(Companions, ANameUnderWhichAnotherShotsFilesStandIsTaken) {
    struct Case {
        const char* name;
        std::vector<const char*> beside;  // another shot's files, already under the new stem
        const char* photo;
        std::vector<const char*> own;  // the photo's own companions
        bool companions_on;
        // Starts with the photo itself, which the check on the companions below relies on.
        std::vector<std::string> expected;  // the photo's group afterwards
    };
    const Case cases[] = {
        {"a lone JPEG beside a RAW shot's files", {"trip.NEF", "trip.xmp"}, "IMG_5.JPG", {}, true, {"trip_1.JPG"}},
        {"a lone RAW beside another shot's JPEG", {"trip.JPG"}, "IMG_9.NEF", {}, true, {"trip_1.NEF"}},
        {"a live photo beside a lone JPEG", {"trip.JPG"}, "IMG_7.HEIC", {"IMG_7.MOV"}, true,
         {"trip_1.HEIC", "trip_1.MOV"}},
        {"an orphan sidecar", {"trip.JPG.xmp"}, "IMG_5.JPG", {}, true, {"trip_1.JPG"}},
        {"two pictures of their own, nothing shared", {"trip.JPG"}, "IMG_5.HEIC", {}, true, {"trip.HEIC"}},
        {"files of another kind", {"trip.txt", "trip.png"}, "IMG_5.JPG", {}, true, {"trip.JPG"}},
        {"companions off: only the photo's own name counts", {"trip.NEF", "trip.xmp"}, "IMG_5.JPG", {}, false,
         {"trip.JPG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder, view and renamer for each case, so that the option switched off in one does
        // not carry over.
        TempFolder place;
        FakeView fresh_view;
        core::Renamer fresh(fresh_view, fs);
        if (!c.companions_on) fresh.toggle_option(core::Option::RenameCompanions);
        for (const char* name : c.beside) place.write(name, std::string("another shot's ") + name);
        for (const char* name : c.own) place.write(name, std::string("own ") + name);
        kit::list_and_show(fresh, {place.write(c.photo, "the photo"), place.write("zz.jpg", "next")});
        kit::type_and_enter(fresh, fresh_view, "trip");
        const Files files = place.contents();
        for (const std::string& name : c.expected) EXPECT_EQ(files.count(name), 1u) << name;
        // The content is compared as well as the name, so a file of the other shot that was
        // overwritten would be noticed.
        for (const char* name : c.beside) EXPECT_EQ(files.at(name), std::string("another shot's ") + name);
        // The 1 is zz.jpg. For the live photo that makes 1 + 2 + 1 = 4 files: none is missing and
        // none was made on the way.
        EXPECT_EQ(files.size(), c.beside.size() + c.expected.size() + 1);
        // Renamed with its companions, the photo sees no files of another shot beside it.
        if (c.companions_on) {
            // The photo itself is not among its companions, hence the 1 taken off: trip_1.HEIC
            // finds only trip_1.MOV.
            EXPECT_EQ(core::companions_of(fs, place / c.expected[0]).size(), c.expected.size() - 1);
        }
    }
}

// Two faults in a row: the last file of the group is refused, and on the way back the RAW file's
// old name is no longer free. The photo gets its name back, and only the RAW file keeps the new
// one.
TEST_F(Companions, AFailureThatCannotBeUndoneHalfWayIsReportedFileByFile) {
    beside({"IMG_1.CR2", "IMG_1.xmp"});
    photos({"IMG_1.jpg", "IMG_2.jpg"});
    // The sidecar is refused; going back, the RAW file finds its old name taken by a newcomer.
    fault::fail("renameat2", EIO, "IMG_1.xmp -> ", 0, true);
    // Runs just before the move away from beach.CR2, which is the RAW file on its way back, so the
    // newcomer takes the name after the RAW file has left it.
    fault::before("renameat2", [&] { folder.write("IMG_1.CR2", "a newcomer"); }, "beach.CR2 -> ");
    type_and_enter("beach");
    EXPECT_EQ(folder.contents(), (Files{{"IMG_1.jpg", "photo IMG_1.jpg"},
                                        {"beach.CR2", "file IMG_1.CR2"},
                                        {"IMG_1.CR2", "a newcomer"},
                                        {"IMG_1.xmp", "file IMG_1.xmp"},
                                        {"IMG_2.jpg", "photo IMG_2.jpg"}}));
    ASSERT_FALSE(view.log.empty());
    // Only the file that could not go back is named, with the reason, since the photo is under its
    // old name again.
    EXPECT_EQ(view.log[0], "box A file could not be renamed, and not every file renamed with it could get its old "
                           "name back:\n\"" +
                               folder / "IMG_1.CR2" + "\" is now called \"" + folder / "beach.CR2" + "\" (" +
                               std::strerror(EEXIST) + ").");
    // The list and the line under it tell the truth: the photo is where it was, with what stands
    // under its stem now.
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"IMG_1.jpg", "IMG_2.jpg"}));
    EXPECT_EQ(view.picture, folder / "IMG_1.jpg");
    // The CR2 here is the newcomer's file: it stands under the photo's stem, and companions are
    // found by name.
    EXPECT_EQ(view.status, "+ CR2, XMP");
    // What stands can be taken back once its old name is free again.
    ::unlink((folder / "IMG_1.CR2").c_str());
    // The step that went only half way was kept for undo with the one file that still has its new
    // name.
    renamer.undo_rename();
    EXPECT_EQ(folder.contents().at("IMG_1.CR2"), "file IMG_1.CR2");
}

TEST(CompanionKinds, EachIsOneRowAndOnlyWhatTheRowSaysGoesWithAPhoto) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;  // name, content ("camera:" copies tests/data)
        const char* photo;
        std::vector<std::string> companions;
        // Empty by default, which is a check too: no file of that case may have been opened for
        // its identifier. A photo without an identifier ends the search, so then only the photo
        // itself is listed.
        std::vector<std::string> read = {};  // the files whose shot identifier was read
    };
    const Case cases[] = {
        {"a camera's thumbnail beside its RAW (Canon PowerShot G2)",
         {{"CRW_0304.CRW", "camera:"}, {"CRW_0304.THM", "camera:"}},
         "CRW_0304.CRW",
         {"CRW_0304.THM"}},
        {"a camera's thumbnail beside a video of the shot",
         {{"MVI_7.JPG", ""}, {"MVI_7.MOV", ""}, {"MVI_7.THM", ""}},
         "MVI_7.JPG",
         {"MVI_7.MOV", "MVI_7.THM"}},
        {"a thumbnail beside a lone picture is no camera's", {{"IMG_2.JPG", ""}, {"IMG_2.THM", ""}}, "IMG_2.JPG", {}},
        {"a live photo under one name (iPhone XR), read by name alone",
         {{"IMG_3589.HEIC", "camera:"}, {"IMG_3589.mov", "camera:"}},
         "IMG_3589.HEIC",
         {"IMG_3589.mov"}},
        {"a live photo's video named by an export",
         {{"IMG_1.HEIC", "shot A"}, {"IMG_1_HEVC.MOV", "shot A"}},
         "IMG_1.HEIC",
         {"IMG_1_HEVC.MOV"},
         {"IMG_1.HEIC", "IMG_1_HEVC.MOV"}},
        {"the photo named by a copy, with its sidecar",
         {{"IMG_1 (1).JPG", "shot A"}, {"IMG_1.MOV", "shot A"}, {"IMG_1.MOV.xmp", ""}, {"IMG_1.xmp", ""}},
         "IMG_1 (1).JPG",
         {"IMG_1.MOV", "IMG_1.MOV.xmp", "IMG_1.xmp"},
         {"IMG_1 (1).JPG", "IMG_1.MOV"}},
        {"a video of another shot",
         {{"IMG_1.HEIC", "shot A"}, {"IMG_1_2.MOV", "shot B"}},
         "IMG_1.HEIC",
         {},
         {"IMG_1.HEIC", "IMG_1_2.MOV"}},
        {"a video its own picture claims, never read",
         {{"IMG_1.HEIC", "shot A"}, {"IMG_1_HEVC.MOV", "shot A"}, {"IMG_1_HEVC.JPG", ""}},
         "IMG_1.HEIC",
         {}},
        {"a name that only begins alike, never read",
         {{"IMG_1.HEIC", "shot A"}, {"IMG_12.MOV", "shot A"}},
         "IMG_1.HEIC",
         {}},
        {"a photo that records no shot",
         {{"IMG_1.HEIC", ""}, {"IMG_1_HEVC.MOV", ""}, {"IMG_1_v2.MOV", ""}},
         "IMG_1.HEIC",
         {},
         {"IMG_1.HEIC"}},
        {"a RAW file is no live photo", {{"IMG_1.DNG", "shot A"}, {"IMG_1_HEVC.MOV", "shot A"}}, "IMG_1.DNG", {}},
        {"Google Pixel's RAW shot",
         {{"PXL_1.RAW-01.COVER.jpg", ""}, {"PXL_1.RAW-02.ORIGINAL.dng", ""}},
         "PXL_1.RAW-01.COVER.jpg",
         {"PXL_1.RAW-02.ORIGINAL.dng"}},
        {"Google Pixel's RAW shot from its DNG",
         {{"PXL_1.RAW-01.COVER.jpg", ""}, {"PXL_1.RAW-02.ORIGINAL.dng", ""}},
         "PXL_1.RAW-02.ORIGINAL.dng",
         {"PXL_1.RAW-01.COVER.jpg"}},
        {"Google Pixel's moving RAW shot with sidecars",
         {{"PXL_2.RAW-01.MP.COVER.jpg", ""},
          {"PXL_2.RAW-02.ORIGINAL.dng", ""},
          {"PXL_2.RAW-02.ORIGINAL.dng.xmp", ""},
          {"PXL_2.RAW-01.MP.COVER.xmp", ""}},
         "PXL_2.RAW-01.MP.COVER.jpg",
         {"PXL_2.RAW-01.MP.COVER.xmp", "PXL_2.RAW-02.ORIGINAL.dng", "PXL_2.RAW-02.ORIGINAL.dng.xmp"}},
        {"Google Pixel's other pictures are shots of their own",
         {{"PXL_3.RAW-01.COVER.jpg", ""}, {"PXL_3.NIGHT.jpg", ""}, {"PXL_3.PORTRAIT-02.ORIGINAL.jpg", ""}},
         "PXL_3.RAW-01.COVER.jpg",
         {}},
    };
    core::PosixFileSystem fs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder place;
        // For the other files the content stands for the shot identifier: two files holding "shot
        // A" belong to one shot, and an empty file records none.
        for (const auto& [name, content] : c.files) {
            if (std::string(content) == "camera:")
                kit::copy_camera_file(name, place / name);
            else
                place.write(name, content);
        }
        FakeShotIdentifiers identifiers;
        std::vector<std::string> names;
        for (const std::string& path : core::companions_of(fs, place / c.photo, &identifiers))
            names.push_back(path.substr(place.path().size()));
        EXPECT_EQ(names, c.companions);
        // Which files were read matters, not in what order. The companions above are compared in
        // the order they came.
        std::sort(identifiers.read.begin(), identifiers.read.end());
        EXPECT_EQ(identifiers.read, c.read);
    }
}

TEST_F(Companions, ALivePhotoUnderTwoNamesIsRenamedAsOneShotAndTakenBackWhole) {
    FakeShotIdentifiers identifiers;
    // Given before the photos are listed, because the status line checked below already needs it
    // to find the video.
    renamer.use_shot_identifiers(identifiers);
    folder.write("IMG_1_HEVC.MOV", "shot A");
    beside({"IMG_1_HEVC.MOV.xmp", "IMG_1.xmp"});
    const std::vector<std::string> paths = {folder.write("IMG_1.HEIC", "shot A"), folder.write("IMG_2.HEIC", "shot B")};
    kit::list_and_show(renamer, paths);
    // XMP comes first because IMG_1.xmp sorts before IMG_1_HEVC.MOV; the video's own sidecar adds
    // no second XMP.
    EXPECT_EQ(view.status, "+ XMP, MOV");
    const Tree before = snapshot(folder.path());

    // Each file keeps what follows its own stem: the video takes the photo's new name, so the two
    // stand together by name from now on.
    type_and_enter("beach");
    EXPECT_EQ(folder.contents(), (Files{{"beach.HEIC", "shot A"},
                                        {"beach.MOV", "shot A"},
                                        {"beach.MOV.xmp", "file IMG_1_HEVC.MOV.xmp"},
                                        {"beach.xmp", "file IMG_1.xmp"},
                                        {"IMG_2.HEIC", "shot B"}}));
    EXPECT_TRUE(NothingLost(before, snapshot(folder.path()),
                            {"IMG_1.HEIC", "IMG_1_HEVC.MOV", "IMG_1_HEVC.MOV.xmp", "IMG_1.xmp"}));
    // companion_names passes no reader of identifiers, so this shows that the names alone now hold
    // the shot together.
    EXPECT_EQ(companion_names("beach.HEIC"), (std::vector<std::string>{"beach.MOV", "beach.MOV.xmp", "beach.xmp"}));

    renamer.undo_rename();
    EXPECT_EQ(snapshot(folder.path()), before);
    EXPECT_EQ(view.picture, folder / "IMG_1.HEIC");
    // Only the start is compared, as more text may follow the companions after an undo.
    EXPECT_EQ(view.status.rfind("+ XMP, MOV", 0), 0u) << view.status;
}

// Being matched by identifier changes nothing in how a group gets its name. In the first case
// beach.HEIC is free, but beach.MOV belongs to shot B, so photo and video both take _1.
TEST_F(Companions, ALivePhotoUnderTwoNamesKeepsTheRulesOfAGroup) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> beside;  // beside IMG_1.HEIC, "shot A"
        Files expected;
        // True where the box has to say that two files would get one name and nothing may move:
        // IMG_1_HEVC.MOV and IMG_1.MOV would both become beach.MOV.
        bool clash = false;
    };
    const Case cases[] = {
        {"another shot's video under the new name: one counter for all",
         {{"IMG_1_HEVC.MOV", "shot A"}, {"beach.MOV", "shot B"}},
         {{"beach_1.HEIC", "shot A"}, {"beach_1.MOV", "shot A"}, {"beach.MOV", "shot B"}}},
        {"another shot's photo under the new name",
         {{"IMG_1_HEVC.MOV", "shot A"}, {"beach.JPG", "shot B"}},
         {{"beach_1.HEIC", "shot A"}, {"beach_1.MOV", "shot A"}, {"beach.JPG", "shot B"}}},
        {"two videos of the shot would both be beach.MOV: nothing moves",
         {{"IMG_1_HEVC.MOV", "shot A"}, {"IMG_1.MOV", "shot A"}},
         {{"IMG_1.HEIC", "shot A"}, {"IMG_1_HEVC.MOV", "shot A"}, {"IMG_1.MOV", "shot A"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder place;
        FakeView fresh_view;
        FakeShotIdentifiers identifiers;
        core::Renamer fresh(fresh_view, fs);
        fresh.use_shot_identifiers(identifiers);
        for (const auto& [name, content] : c.beside) place.write(name, content);
        kit::list_and_show(fresh, {place.write("IMG_1.HEIC", "shot A")});
        fresh_view.log.clear();
        kit::type_and_enter(fresh, fresh_view, "beach");
        EXPECT_EQ(place.contents(), c.expected);
        // Compared with the flag both ways, so the box about two files with one name must also
        // stay away where no clash is expected. The check for an empty log comes first because
        // log[0] needs an entry.
        EXPECT_EQ(!fresh_view.log.empty() && fresh_view.log[0].find("would both be called") != std::string::npos,
                  c.clash);
    }
}

// The first rename changes the names by which the files were recognised: the cover picture and its
// DNG become beach.jpg and beach.dng. They have to be found again as one shot from these plain
// names, or the second rename would part them.
TEST_F(Companions, ACameraShotRenamedTwiceStaysOneShot) {
    struct Case {
        const char* what;
        std::vector<const char*> files;  // the photo first; from tests/data when it is there
        std::vector<const char*> first, second;
    };
    const Case cases[] = {
        {"Canon PowerShot G2: CRW with its thumbnail",
         {"CRW_0304.CRW", "CRW_0304.THM"},
         {"beach.CRW", "beach.THM"},
         {"alps.CRW", "alps.THM"}},
        {"Google Pixel: cover picture with its DNG",
         {"PXL_1.RAW-01.MP.COVER.jpg", "PXL_1.RAW-02.ORIGINAL.dng"},
         {"beach.jpg", "beach.dng"},
         {"alps.jpg", "alps.dng"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder place;
        FakeView fresh_view;
        core::Renamer fresh(fresh_view, fs);
        std::vector<std::string> photos;
        for (const char* name : c.files) {
            // Names beginning with CRW_ are copied from the real camera files; the others are
            // written with their own name as content, so the comparison at the end can tell them
            // apart.
            const bool real = std::string(name).rfind("CRW_", 0) == 0;
            const std::string path = real ? kit::copy_camera_file(name, place / name) : place.write(name, name);
            // The thumbnail is left out here, so it can come along only as a companion. The cover
            // picture and its DNG are both handed over, and the list has to make one entry of
            // them.
            if (!path.ends_with(".THM")) photos.push_back(path);
        }
        // The photos of a folder (a thumbnail is none) come in as one entry for the shot.
        fresh.add_images(photos);
        EXPECT_EQ(fresh.photo_list().count(), 1);
        const Tree before = snapshot(place.path());
        kit::type_and_enter(fresh, fresh_view, "beach");
        for (const char* name : c.first) EXPECT_EQ(place.contents().count(name), 1u) << name;
        // The photo is listed again under its new name, which is the first in the case's list.
        kit::list_and_show(fresh, {place / c.first[0]});
        kit::type_and_enter(fresh, fresh_view, "alps");
        for (const char* name : c.second) EXPECT_EQ(place.contents().count(name), 1u) << name;
        // With every expected name found above, an equal number means that no file was left under
        // an older name.
        EXPECT_EQ(place.contents().size(), c.files.size());
        // Taken back twice, every file has its own name and bytes again.
        fresh.undo_rename();
        // The first undo leads from "alps" to "beach", this one from "beach" to the camera's own
        // names, though the photo was listed anew in between.
        fresh.undo_rename();
        EXPECT_EQ(snapshot(place.path()), before);
    }
}
