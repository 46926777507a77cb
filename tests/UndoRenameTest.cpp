// SPDX-License-Identifier: GPL-3.0-or-later
// Taking back renames: names on disk, list order, and refusals that change nothing.
#include <gtest/gtest.h>

#include "PhotosOnDisk.h"

using Files = std::map<std::string, std::string>;

namespace {

using UndoRename = PhotosOnDisk<>;

}  // namespace

// The list shrinks with each rename, since a renamed photo leaves it, so every undo has to put its
// entry back at the right place as well as restore the file's name.
TEST_F(UndoRename, TakesBackRenamesNewestFirstRestoringNamesAndOrder) {
    photos({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, 1);
    const Files before = folder.contents();
    EXPECT_FALSE(renamer.can_undo());
    type_and_enter("x");  // b
    type_and_enter("x");  // c → x_1
    type_and_enter("y");  // d, the last: wraps to a
    EXPECT_EQ(entry_names(), std::vector<std::string>{"a.jpg"});

    // Undoing "y" puts d.jpg back after a.jpg, at index 1, and shows it with its old name selected
    // and focused, ready for retyping.
    renamer.undo_rename();
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.jpg", "d.jpg"}));
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 1);
    EXPECT_EQ(view.name, "d");
    EXPECT_TRUE(view.name_selected);
    EXPECT_EQ(view.log.back(), "focus");

    // These take back x_1 (c.jpg), then x (b.jpg), so b.jpg is the photo shown at the end.
    renamer.undo_rename();
    renamer.undo_rename();
    EXPECT_FALSE(renamer.can_undo());
    EXPECT_EQ(folder.contents(), before);
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(renamer.current_photo(), folder / "b.jpg");

    renamer.undo_rename();  // nothing left: nothing happens
    EXPECT_EQ(folder.contents(), before);
}

// Undo must free the name "beach" again: if anything of it lingered, the second try would get a
// counter and the folder contents would differ.
TEST_F(UndoRename, RetypingAfterUndoGivesTheSameResultAsTheFirstTime) {
    photos({"a.jpg", "b.jpg"});
    type_and_enter("beach");
    const Files first = folder.contents();
    renamer.undo_rename();
    type_and_enter("beach");
    EXPECT_EQ(folder.contents(), first);
    EXPECT_EQ(entry_names(), std::vector<std::string>{"b.jpg"});
}

TEST_F(UndoRename, RefusedWhenTheOldNameIsTakenAndNothingChangesThenPassedOver) {
    photos({"a.jpg", "b.jpg", "c.jpg"});
    type_and_enter("sea");
    type_and_enter("beach");
    // Occupies the old name of the newest rename, b.jpg to beach.jpg, so that undo has nowhere to
    // put the file back.
    folder.write("b.jpg", "a newcomer");
    const Files before = folder.contents();
    const auto entries = renamer.photo_list().entries();
    // Emptied so that the single entry checked below proves the refusal showed one box and did
    // nothing else the view records.
    view.log.clear();
    renamer.undo_rename();
    EXPECT_EQ(folder.contents(), before);
    EXPECT_EQ(renamer.photo_list().entries(), entries);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(view.log.size(), 1u);
    EXPECT_EQ(view.log[0].rfind("box Cannot undo the rename", 0), 0u) << view.log[0];
    EXPECT_EQ(view.last_box_flags, core::MB_ICONERROR);
    // Said once; the next undo takes back the rename before it.
    renamer.undo_rename();
    EXPECT_EQ(folder.contents().at("a.jpg"), "photo a.jpg");
    EXPECT_EQ(folder.contents().at("b.jpg"), "a newcomer");
    // Two renames, one refused and one undone: the refused one is not kept for another try.
    EXPECT_FALSE(renamer.can_undo());
}

TEST_F(UndoRename, EntryThatStayedInTheListIsShownAgain) {
    photos({"a.jpg", "b.jpg"});
    // With this option toggled the renamed entry stays listed, so the selection moves on to index
    // 1 and undo must restore the entry in place, not insert a second one.
    renamer.toggle_option(core::Option::ExcluirProntas);
    type_and_enter("beach");
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 1);
    renamer.undo_rename();
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 0);
    EXPECT_EQ(view.name, "a");
    EXPECT_EQ(folder.contents().at("a.jpg"), "photo a.jpg");
}

TEST_F(UndoRename, TheLineUnderTheListSaysWhatEachRenameUndoAndRedoDid) {
    // The taken name forces the counter, giving beach_1, while the CR2 shares the first photo's
    // stem and so follows its renames.
    folder.write("beach.JPG", "taken");
    folder.write("IMG_1003.CR2", "raw");
    photos({"IMG_1003.JPG", "IMG_1004.JPG", "IMG_1005.JPG"});
    EXPECT_EQ(view.status, "+ CR2");
    type_and_enter("beach");
    // The counter added to the name is there to see, with the files that went with the photo.
    EXPECT_EQ(view.status,
              "2 photos left  \u00b7  IMG_1003.JPG \u2192 beach_1.JPG (+ CR2)");
    renamer.undo_rename();
    // IMG_1003 is on show again, so its own "+ CR2" leads the line; after the redo the next photo,
    // which has no companion, is shown and the count leads.
    EXPECT_EQ(view.status, "+ CR2  \u00b7  3 photos left  \u00b7  Taken back: beach_1.JPG \u2192 IMG_1003.JPG (+ CR2)");
    renamer.redo_rename();
    EXPECT_EQ(view.status, "2 photos left  \u00b7  Made again: IMG_1003.JPG \u2192 beach_1.JPG (+ CR2)");
}
