// SPDX-License-Identifier: GPL-3.0-or-later
// Enter in the name field: what the list and the view show after the rename step.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "PhotosOnDisk.h"
#include "tests/kit/RenamerProbe.h"

using core::RenameOutcome;
using core::RenameResult;
using Files = std::map<std::string, std::string>;
using Log = std::vector<std::string>;

namespace {

// The real file system, with answers forced in place of real ones.
struct ScriptedFileSystem : core::PosixFileSystem {
    // Answers are used up from the front, one a call; once the queue is empty, calls reach the
    // real file system.
    std::deque<RenameResult> forced;
    // Records a try before its answer is known, so forced failures count too.
    std::vector<std::string> renames;

    RenameResult rename_no_replace(const std::string& from, const std::string& to) override {
        renames.push_back(from + " -> " + to);
        if (!forced.empty()) {
            const RenameResult result = forced.front();
            forced.pop_front();
            return result;
        }
        return PosixFileSystem::rename_no_replace(from, to);
    }
    // Paths pass through unchanged, so the names on disk can be compared with the literals the
    // tests type.
    std::string to_filename_encoding(const std::string& path) override { return path; }
};

using Enter = PhotosOnDisk<ScriptedFileSystem>;

}  // namespace

TEST_F(Enter, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        // Runs after the photos are listed and before the folder snapshot, so what it changes on
        // disk is not taken for an effect of Enter.
        std::function<void()> arrange;
        std::string typed;
        bool error_box;
        bool beep = false;  // and the line under the list says why
    };
    // The folder "sub" is created before the loop, so "sub/x.jpg" would be a reachable target:
    // that case can't pass merely because the directory is absent. The 300-letter name exceeds the
    // 255-byte limit for one file name on common Linux file systems.
    const Case cases[] = {
        {"slash in the name", [] {}, "../away", true},
        {"slash in the prefix", [&] { view.prefix = "sub/"; }, "x", true},
        {"slash in the suffix", [&] { view.suffix = "/x"; }, "x", true},
        {"slash in the extension", [&] { view.ext = "/.jpg"; }, "x", true},
        {"name too long", [] {}, std::string(300, 'n'), true},
        {"photo vanished", [&] { ::unlink((folder / "a.jpg").c_str()); }, "x", true},
        {"empty name", [] {}, "", false},
        {"nothing selected", [&] { core::RenamerProbe::list(renamer).SetItemIndex(-1); }, "x", false, true},
    };
    ::mkdir((folder / "sub").c_str(), 0700);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so list and view start afresh here; a leftover prefix such
        // as "sub/" or an old log entry would spoil the next case.
        core::RenamerProbe::list(renamer).clear();
        view = FakeView();
        photos({"a.jpg", "b.jpg"});
        c.arrange();
        const Files before = folder.contents();
        // Saved rather than assumed to be 0, because the last case has set it to -1.
        const int selected = renamer.photo_list().ItemIndex();
        type_and_enter(c.typed);
        EXPECT_EQ(folder.contents(), before);
        EXPECT_EQ(renamer.photo_list().count(), 2);
        EXPECT_EQ(renamer.photo_list().ItemIndex(), selected);
        // Compares the whole log, so a stray picture load or focus move fails the case as well. An
        // empty name must leave no trace at all.
        EXPECT_EQ(view.log, c.error_box ? Log{"box " + core::kRenameErrorText} : c.beep ? Log{"beep"} : Log{});
        if (c.beep) {
            EXPECT_EQ(view.status, "No photo selected");
        }
        if (c.error_box) {
            EXPECT_EQ(view.last_box_caption, "Erro");
            EXPECT_EQ(view.last_box_flags, 16);
        }
        folder.write("a.jpg", "photo a.jpg");
    }
}

TEST_F(Enter, SecondTryThatSucceedsLeavesListAndViewAlone) {
    photos({"a.jpg", "b.jpg"});
    // One forced failure: the first try gets EILSEQ without touching the disk, the second finds
    // the queue empty and really renames, which makes two recorded tries.
    fs.forced = {{RenameOutcome::Failed, EILSEQ}};
    type_and_enter("x");
    EXPECT_EQ(fs.renames.size(), 2u);
    EXPECT_EQ(folder.contents().count("x.jpg"), 1u);
    // The list still says a.jpg although the file is now x.jpg.
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(view.log.empty());
}

TEST_F(Enter, RemovesTheRenamedEntryAndShowsTheNextWithItsNameSelected) {
    photos({"a.jpg", "b.jpg", "c.jpg"}, 1);
    type_and_enter("x");
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    // The index stays 1 because c.jpg moves up from 2 into the gap b.jpg leaves.
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 1);
    EXPECT_EQ(view.log, (Log{"picture " + folder / "c.jpg", "select name", "focus"}));
    // c.jpg is now last, so the photo read ahead wraps round to a.jpg.
    EXPECT_EQ(view.read_ahead, std::vector<std::string>{folder / "a.jpg"});
    // The name field is overwritten with "c" for the next photo, so a later second read would no
    // longer give what was typed.
    EXPECT_EQ(view.fields_read, 1);
    EXPECT_EQ(view.name, "c");
    EXPECT_TRUE(view.name_selected);
    EXPECT_EQ(renamer.current_photo(), folder / "c.jpg");
}

TEST_F(Enter, RemovesTheEntryThatWasRenamedNotItsCaseTwin) {
    // Index 3 selects X.JPG. A search ignoring case would stop at x.jpg, index 0, and remove the
    // wrong entry. The two files can coexist only where the file system distinguishes case.
    photos({"x.jpg", "a.jpg", "b.jpg", "X.JPG", "c.jpg"}, 3);
    type_and_enter("renamed");
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"x.jpg", "a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(folder.contents().at("renamed.JPG"), "photo X.JPG");
    EXPECT_EQ(folder.contents().at("x.jpg"), "photo x.jpg");
    EXPECT_EQ(view.picture, folder / "c.jpg");
}

TEST_F(Enter, LastOfSeveralEntriesWrapsToTheFirstSayingHowManyAreLeft) {
    photos({"a.jpg", "b.jpg", "c.jpg"}, 2);
    type_and_enter("x");
    // With index 2 removed, nothing follows it, so the selection goes back to 0.
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // Photos passed over earlier are still to be named: no "Done:)" yet.
    EXPECT_EQ(view.log, (Log{"picture " + folder / "a.jpg", "select name", "focus"}));
    // The count is taken after the removal: three entries less the renamed one.
    EXPECT_EQ(view.status, "2 photos left  \u00b7  c.jpg \u2192 x.jpg");
    EXPECT_EQ(renamer.current_photo(), folder / "a.jpg");
    EXPECT_EQ(view.name, "a");
}

TEST_F(Enter, OnlyEntryEmptiesEverythingThenSaysDone) {
    photos({"a.jpg"});
    type_and_enter("x");
    EXPECT_EQ(renamer.photo_list().count(), 0);
    // The order matters: the picture is already gone when the box appears.
    EXPECT_EQ(view.log, (Log{"clear picture", "box Done:)"}));
    EXPECT_EQ(view.name, "");
    EXPECT_EQ(view.ext, "");
    EXPECT_EQ(renamer.current_photo(), "");
}

TEST_F(Enter, UnreadableNextPhotoFailsWithTheFieldsFilled) {
    photos({"a.jpg", "b.jpg"});
    view.unreadable.insert(folder / "b.jpg");
    // Reported like any picture that cannot be shown: the renamed photo stays on screen.
    EXPECT_THROW(type_and_enter("x"), std::runtime_error);
    EXPECT_EQ(folder.contents().at("x.jpg"), "photo a.jpg");
    // The rename, the removal and the new field texts all precede the picture load, and the
    // exception undoes none of them. So the fields name b.jpg while a.jpg is still on screen.
    EXPECT_EQ(entry_names(), std::vector<std::string>{"b.jpg"});
    EXPECT_EQ(view.picture, folder / "a.jpg");
    EXPECT_EQ(view.name, "b");
    EXPECT_EQ(renamer.current_photo(), folder / "b.jpg");
    EXPECT_EQ(view.log, Log{});  // no focus moved
}

TEST_F(Enter, APhotoNoLongerListedIsRenamedAndTheListStays) {
    photos({"a.jpg", "b.jpg", "c.jpg"});
    core::RenamerProbe::list(renamer).remove(0);  // gone from the list while on screen
    // Selects b.jpg while a.jpg is still the current photo, so renaming by selection instead would
    // touch the wrong file.
    core::RenamerProbe::list(renamer).SetItemIndex(0);
    EXPECT_NO_THROW(type_and_enter("x"));
    EXPECT_EQ(folder.contents().at("x.jpg"), "photo a.jpg");
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"b.jpg", "c.jpg"}));
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 0);
    EXPECT_EQ(view.log, Log{});
}

TEST_F(Enter, WithTheOptionOffTheEntryStaysAndTheNextComesUp) {
    photos({"a.jpg", "b.jpg"}, 1);
    // The other tests see the renamed entry removed; this toggle makes it stay.
    renamer.toggle_option(core::Option::ExcluirProntas);
    view.unreadable.insert(folder / "a.jpg");
    // The last: notice, wrap, and the unreadable first photo is not swallowed.
    EXPECT_THROW(type_and_enter("x"), std::runtime_error);
    view.unreadable.clear();
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    // The selection has already moved to the first entry when its picture fails to load.
    EXPECT_EQ(renamer.photo_list().ItemIndex(), 0);
    // With entries kept, the list never empties, so passing the last one brings the notice. It
    // comes before the load that throws, hence no picture entry follows.
    EXPECT_EQ(view.log, (Log{"box Done:)"}));
    EXPECT_EQ(folder.contents().at("x.jpg"), "photo b.jpg");
}
