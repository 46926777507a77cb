// SPDX-License-Identifier: GPL-3.0-or-later
// Memory cards ignore letter case: a photo may take a new spelling of its own name, a name that
// differs from another file's only in case is taken, and names the card cannot store are refused.
// The same cases run on a modelled card, always, and on a real exFAT card where one can be mounted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <system_error>

#include "FakeView.h"
#include "NothingLost.h"
#include "tests/kit/RenamerProbe.h"
#include "tests/kit/EnterDriver.h"
#include "tests/kit/ScratchMount.h"
#include "tests/kit/TempFolder.h"
#include "core/PhotoList.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"

using core::RenameOutcome;
using core::RenameResult;

namespace {

// Ends with a slash because ModelCard::name cuts exactly this many characters off a path:
// "/card/A.JPG" becomes "A.JPG". Paths given to the model have to start with it.
const std::string kCard = "/card/";

// One folder of a card that ignores ASCII letter case and keeps the spelling it was given, or,
// like FAT short names, stores every name in capitals.
class ModelCard : public core::FileSystem {
public:
    Tree files;  // stored spelling → content
    // Changes only the names a rename writes. A file that a test puts straight into files keeps
    // the spelling it was given there.
    bool stores_capitals = false;
    // Called before each rename; an answer given replaces the card's own.
    std::function<std::optional<RenameResult>(const std::string& from, const std::string& to)> intercept;

    // Any spelling of a stored name counts as existing, because find ignores ASCII case.
    bool exists(const std::string& path) override { return find(path) != files.end(); }

    // A rename to another spelling of the same name answers Taken, as find(to) comes upon the
    // source itself: with IMG_0001.JPG stored, img_0001.JPG is "taken" by the very file that is to
    // get it. Such a rename therefore succeeds only in two moves, through a temporary name that
    // differs in more than case.
    RenameResult rename_no_replace(const std::string& from, const std::string& to) override {
        if (intercept)
            if (const auto answer = intercept(name(from), name(to))) return *answer;
        // Looked up after the intercept has run, because an intercept may add a file to the card
        // and still leave the answer to it.
        const auto source = find(from);
        if (source == files.end()) return {RenameOutcome::Failed, ENOENT};
        if (find(to) != files.end()) return {RenameOutcome::Taken};
        // Copied before the erase, which makes the iterator invalid.
        const std::string content = source->second;
        files.erase(source);
        files[stores_capitals ? core::fold_ascii_case(name(to)) : name(to)] = content;
        return {RenameOutcome::Renamed};
    }

    // Both paths must lead to the same stored entry. Two different spellings count as one file
    // only while b is not itself a stored spelling, so the order of the arguments matters: with
    // IMG_0001.JPG stored, asking for it and img_0001.JPG gives true. A missing file is never the
    // same as anything.
    bool same_file(const std::string& a, const std::string& b) override {
        const auto entry = find(a);
        return entry != files.end() && entry == find(b) && (a == b || !files.count(name(b)));
    }

    // The model serves renames, which need no file contents, so reading or writing one throws
    // instead of giving a made-up answer.
    std::string read_file(const std::string&) override { throw std::logic_error("not on this card"); }
    void write_file(const std::string&, std::string_view) override { throw std::logic_error("not on this card"); }
    std::string to_filename_encoding(const std::string& path) override { return path; }
    // The card is a single folder, so the argument is ignored and bare names come back in the
    // order of the map.
    std::vector<std::string> list_folder(const std::string&) override {
        std::vector<std::string> names;
        for (const auto& [name, content] : files) names.push_back(name);
        return names;
    }

private:
    // Throws std::out_of_range for a path shorter than kCard; the prefix itself is not compared.
    static std::string name(const std::string& path) { return path.substr(kCard.size()); }
    // Walks through the entries because the map's own lookup would match only the exact spelling.
    // The first match wins should two stored names differ only in case.
    Tree::iterator find(const std::string& path) {
        for (auto it = files.begin(); it != files.end(); ++it)
            if (core::same_text_ignoring_ascii_case(it->first, name(path))) return it;
        return files.end();
    }
};

// A case of renaming one photo: the files there, which one is shown, what the user types.
struct Rename {
    const char* name;
    Tree files;
    std::string photo;
    std::string typed;
    std::string extension;
    // The whole card afterwards. The second photo, zz-next.jpg, is missing here because rename_one
    // only lists it and never creates it.
    Tree expected;
};

// A name is free when nothing has it, or when only the photo itself has it under another spelling.
// In the last case "x.JPG" meets the other file X.JPG, so the counter goes to "x_1.JPG"; that
// meets only the photo's own X_1.JPG and may be taken. The exact name the photo already has is not
// excepted, so it leads to "IMG_0001_1.JPG".
const Rename kCaseRenames[] = {
    {"a new spelling of its own name",
     {{"IMG_0001.JPG", "photo"}},
     "IMG_0001.JPG",
     "img_0001",
     ".JPG",
     {{"img_0001.JPG", "photo"}}},
    {"the extension alone",
     {{"IMG_0001.JPG", "photo"}},
     "IMG_0001.JPG",
     "IMG_0001",
     ".jpg",
     {{"IMG_0001.jpg", "photo"}}},
    {"the very same name gets a counter",
     {{"IMG_0001.JPG", "photo"}},
     "IMG_0001.JPG",
     "IMG_0001",
     ".JPG",
     {{"IMG_0001_1.JPG", "photo"}}},
    {"another file's spelling is taken",
     {{"A.JPG", "other"}, {"b.jpg", "photo"}},
     "b.jpg",
     "a",
     ".jpg",
     {{"A.JPG", "other"}, {"a_1.jpg", "photo"}}},
    {"its own spelling after a counter",
     {{"X.JPG", "other"}, {"X_1.JPG", "photo"}},
     "X_1.JPG",
     "x",
     ".JPG",
     {{"X.JPG", "other"}, {"x_1.JPG", "photo"}}},
};

// Shows the photo in a list of two (so no "Done:)" comes up), types the name and presses Enter.
void rename_one(core::Renamer& renamer, FakeView& view, const std::string& folder, const Rename& c) {
    kit::list_and_show(renamer, {folder + c.photo, folder + "zz-next.jpg"});
    view.name = c.typed;
    view.ext = c.extension;
    // Cleared after the photo has come up, so that the log holds only what the rename itself does;
    // the exFAT test compares it whole.
    view.log.clear();
    renamer.btVaiClick();
}

// A photo shot as RAW + JPEG with its sidecar, renamed to another spelling of its own name: every
// file of the group takes the new spelling, and the next photo comes up.
const Tree kGroupOnCard = {
    {"IMG_0001.JPG", "jpeg"}, {"IMG_0001.CR2", "raw"}, {"IMG_0001.xmp", "edits"}, {"zz-next.jpg", "next"}};
// Only the stem changes its case; each extension keeps the spelling it had.
const Tree kGroupRenamed = {
    {"img_0001.JPG", "jpeg"}, {"img_0001.CR2", "raw"}, {"img_0001.xmp", "edits"}, {"zz-next.jpg", "next"}};

void rename_group_to_lower_case(core::Renamer& renamer, FakeView& view, const std::string& folder) {
    kit::list_and_show(renamer, {folder + "IMG_0001.JPG", folder + "zz-next.jpg"});
    // Shows that the RAW file and the sidecar were found before the rename, so a failure further
    // on is one of renaming and not of finding them.
    EXPECT_EQ(view.status, "+ CR2, XMP");
    kit::type_and_enter(renamer, view, "img_0001");
    EXPECT_EQ(renamer.photo_list().entries(), std::vector<std::string>{folder + "zz-next.jpg"});
}

// The view and the card stand before the renamer because members are initialised in the order they
// are declared, and the renamer is built from both.
struct ModelCardTest : ::testing::Test {
    FakeView view;
    ModelCard card;
    core::Renamer renamer{view, card};

    // Replaces everything on the card but does not empty the renamer's list; a test that calls
    // this in a loop clears the list itself.
    void photo_on_card(const char* name) {
        card.files = {{name, "photo"}};
        kit::list_and_show(renamer, {kCard + name});
    }
    // For a rename that failed with the photo back under its old name. The log must hold the error
    // box and nothing else, so a test clears it between showing the photo and typing the name.
    void expect_untouched(const Tree& before) {
        EXPECT_EQ(card.files, before);
        EXPECT_EQ(renamer.photo_list().entries(), std::vector<std::string>{kCard + "IMG_0001.JPG"});
        EXPECT_EQ(renamer.current_photo(), kCard + "IMG_0001.JPG");
        EXPECT_EQ(view.log, std::vector<std::string>{"box " + core::kRenameErrorText});
    }
};

}  // namespace

// Each case gets its own view, card and renamer, so no list entry or undo step of one case reaches
// the next.
TEST_F(ModelCardTest, CaseOnlyRenames) {
    for (const auto& c : kCaseRenames) {
        SCOPED_TRACE(c.name);
        FakeView fresh_view;
        ModelCard fresh_card;
        fresh_card.files = c.files;
        core::Renamer fresh(fresh_view, fresh_card);
        rename_one(fresh, fresh_view, kCard, c);
        EXPECT_EQ(fresh_card.files, c.expected);
        EXPECT_TRUE(NothingLost(c.files, fresh_card.files, {c.photo}));
        EXPECT_EQ(fresh.photo_list().entries(), std::vector<std::string>{kCard + "zz-next.jpg"});
    }
}

TEST_F(ModelCardTest, CaseOnlyGroupRename) {
    card.files = kGroupOnCard;
    rename_group_to_lower_case(renamer, view, kCard);
    EXPECT_EQ(card.files, kGroupRenamed);
    EXPECT_TRUE(NothingLost(kGroupOnCard, card.files, {"IMG_0001.JPG", "IMG_0001.CR2", "IMG_0001.xmp"}));
}

// The card answers Renamed, yet what it stores for img_0001.JPG is IMG_0001.JPG again. The answer
// alone is thus no proof: the user has to see the error box, and the photo stays in the list.
TEST_F(ModelCardTest, ASpellingTheCardDoesNotKeepIsNoSuccess) {
    card.stores_capitals = true;
    photo_on_card("IMG_0001.JPG");
    const Tree before = card.files;
    view.log.clear();
    kit::type_and_enter(renamer, view, "img_0001");
    expect_untouched(before);
}

TEST_F(ModelCardTest, StepAsideFaultsNeverLoseThePhoto) {
    // The first temporary name the renamer tries. The intercepts recognise the step aside by it,
    // so it has to match the renamer's own spelling.
    const std::string temporary = ".dax-renaming-0.tmp";
    struct Case {
        const char* name;
        std::function<std::optional<RenameResult>(const std::string&, const std::string&)> intercept;
        Tree expected;
        // False where the rename succeeds in spite of the fault, so that the photo leaves the list
        // and no box comes up.
        bool error_box;
    };
    const Case cases[] = {
        {"the card refuses the step aside",
         [&](const std::string&, const std::string& to) -> std::optional<RenameResult> {
             // The very first move fails, so nothing has moved and nothing has to go back.
             if (to == temporary) return RenameResult{RenameOutcome::Failed, EROFS};
             return std::nullopt;
         },
         {{"IMG_0001.JPG", "photo"}},
         true},
        {"the new spelling fails: the photo goes back",
         [&](const std::string& from, const std::string& to) -> std::optional<RenameResult> {
             // Fails only the move to the new spelling. The move from the temporary name back to
             // IMG_0001.JPG has another target and gets through.
             if (from == temporary && to == "img_0001.JPG") return RenameResult{RenameOutcome::Failed, EIO};
             return std::nullopt;
         },
         {{"IMG_0001.JPG", "photo"}},
         true},
        {"someone takes the temporary name first",
         [&](const std::string&, const std::string& to) -> std::optional<RenameResult> {
             // Adds the stranger's file just before the card looks up the target, then lets the
             // card answer, which is now Taken. The renamer has to go on with another temporary
             // name and leave this file alone.
             if (to == temporary && !card.files.count(temporary)) card.files[temporary] = "someone else's";
             return std::nullopt;
         },
         {{temporary, "someone else's"}, {"img_0001.JPG", "photo"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes out the photo that a failed case before this one left in the list.
        core::RenamerProbe::list(renamer).clear();
        card.intercept = nullptr;
        photo_on_card("IMG_0001.JPG");
        const Tree before = card.files;
        // Set only once the photo is in place, so that the fault meets the rename and not the
        // preparation.
        card.intercept = c.intercept;
        view.log.clear();
        kit::type_and_enter(renamer, view, "img_0001");
        EXPECT_EQ(card.files, c.expected);
        // The stranger's file appears in the middle of the rename, so it is missing from the tree
        // taken before. It is added here so that its loss would be noticed as well.
        Tree before_with_others = before;
        for (const auto& [name, content] : c.expected)
            if (content == "someone else's") before_with_others[name] = content;
        EXPECT_TRUE(NothingLost(before_with_others, card.files, {"IMG_0001.JPG"}));
        if (c.error_box) expect_untouched(before);
    }
}

TEST_F(ModelCardTest, APhotoThatCannotGoBackIsReportedWhereItIs) {
    const std::string temporary = ".dax-renaming-0.tmp";
    struct Case {
        const char* name;
        std::function<std::optional<RenameResult>(const std::string&, const std::string&)> intercept;
        Tree expected;
        // The error the box has to name. A taken name carries no error number in the card's answer
        // and is reported as EEXIST.
        int error;
    };
    const Case cases[] = {
        {"the card fails",
         [&](const std::string& from, const std::string&) -> std::optional<RenameResult> {
             // Catches both moves out of the temporary name, the one to the new spelling and the
             // one back, so the photo has to stay where it is.
             if (from == temporary) return RenameResult{RenameOutcome::Failed, EIO};
             return std::nullopt;
         },
         {{temporary, "photo"}},
         EIO},
        {"someone takes the new spelling, which is the old one too",
         [&](const std::string& from, const std::string&) -> std::optional<RenameResult> {
             // One file blocks both ways: img_0001.JPG is the new spelling, and on this card it
             // also stands for the old IMG_0001.JPG.
             if (from == temporary && !card.files.count("img_0001.JPG")) card.files["img_0001.JPG"] = "someone else's";
             return std::nullopt;
         },
         {{temporary, "photo"}, {"img_0001.JPG", "someone else's"}},
         EEXIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::RenamerProbe::list(renamer).clear();
        card.intercept = nullptr;
        photo_on_card("IMG_0001.JPG");
        card.intercept = c.intercept;
        view.name = "img_0001";
        view.log.clear();
        renamer.btVaiClick();
        EXPECT_EQ(card.files, c.expected);
        ASSERT_FALSE(view.log.empty());
        EXPECT_EQ(view.log.front(), "box A file could not be renamed, and not every file renamed with it could get its "
                                    "old name back:\n\"/card/IMG_0001.JPG\" is now called \"/card/.dax-renaming-0.tmp\" (" +
                                        std::string(strerror(c.error)) + ").");
        // The list names the photo where it is now.
        EXPECT_EQ(renamer.photo_list().entries(), std::vector<std::string>{kCard + temporary});
    }
}

namespace {

struct ExfatCardTest : ::testing::Test {
    ExfatCard card;
    FakeView view;
    core::PosixFileSystem fs;

    void SetUp() override {
        // A skip in SetUp keeps the test's body from running, so the tests below can count on a
        // mounted card.
        if (!card.why().empty()) GTEST_SKIP() << "no real case-insensitive drive here: " << card.why();
    }
    // A new folder on the card holding these files, its path ending with "/". Each case has its
    // own: the driver's name cache can keep a deleted spelling alive for a moment, so a file made
    // again under another spelling right after a delete may fail to appear.
    std::string folder_with(const Tree& files) {
        const std::string folder = card.path() + "case" + std::to_string(++m_folders) + "/";
        ::mkdir(folder.c_str(), 0755);
        // The stream is a temporary that closes at the end of the statement, so each file is
        // written out before the next one is made.
        for (const auto& [name, content] : files) std::ofstream(folder + name, std::ios::binary) << content;
        return folder;
    }

private:
    // Starts at 0 for each test, as gtest builds a new fixture with a new card; the first folder
    // is "case1".
    int m_folders = 0;
};

}  // namespace

TEST_F(ExfatCardTest, CaseOnlyRenames) {
    for (const auto& c : kCaseRenames) {
        SCOPED_TRACE(c.name);
        const std::string folder = folder_with(c.files);
        FakeView fresh_view;
        core::Renamer renamer(fresh_view, fs);
        rename_one(renamer, fresh_view, folder, c);
        EXPECT_EQ(snapshot(folder), c.expected);
        EXPECT_TRUE(NothingLost(c.files, snapshot(folder), {c.photo}));
        // The whole log of a success: the next photo comes up and its name is ready for typing,
        // with no box among it.
        EXPECT_EQ(fresh_view.log,
                  (std::vector<std::string>{"picture " + folder + "zz-next.jpg", "select name", "focus"}));
    }
}

TEST_F(ExfatCardTest, CaseOnlyGroupRename) {
    const std::string folder = folder_with(kGroupOnCard);
    core::Renamer renamer(view, fs);
    rename_group_to_lower_case(renamer, view, folder);
    EXPECT_EQ(snapshot(folder), kGroupRenamed);
    EXPECT_TRUE(NothingLost(kGroupOnCard, snapshot(folder), {"IMG_0001.JPG", "IMG_0001.CR2", "IMG_0001.xmp"}));
}

// The names reach the real driver, which refuses them. The long one is 252 letters and ".JPG", 256
// bytes together, one more than the 255 a name may have.
TEST_F(ExfatCardTest, NamesTheCardCannotStoreChangeNothing) {
    const struct {
        const char* name;
        std::string typed;
    } cases[] = {
        {"colon", "a:b"},
        {"star", "a*b"},
        {"question mark", "a?b"},
        {"backslash", "a\\b"},
        {"256 bytes", std::string(252, 'n')},
        {"invalid UTF-8", "bad\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = folder_with({{"IMG_0001.JPG", "photo"}, {"zz-next.jpg", "next"}});
        const Tree before = snapshot(folder);
        core::Renamer renamer(view, fs);
        kit::list_and_show(renamer, {folder + "IMG_0001.JPG", folder + "zz-next.jpg"});
        view.log.clear();
        kit::type_and_enter(renamer, view, c.typed);
        EXPECT_EQ(view.log, std::vector<std::string>{"box " + core::kRenameErrorText});
        EXPECT_EQ(snapshot(folder), before);
        EXPECT_EQ(renamer.photo_list().count(), 2);
        EXPECT_EQ(renamer.photo_list().ItemIndex(), 0);
        EXPECT_EQ(renamer.current_photo(), folder + "IMG_0001.JPG");
    }
}

// Here one file looked up under two spellings shows two inode numbers, so comparing these numbers
// would take it for two files. same_file has to see through that without taking OTHER.JPG, a file
// of its own, or a missing name for the photo.
TEST_F(ExfatCardTest, SameFileSeesSpellingsThroughDifferentInodeNumbers) {
    const std::string folder = folder_with({{"IMG_0001.JPG", "photo"}, {"other.jpg", "other"}});
    const std::string photo = folder + "IMG_0001.JPG";
    struct stat exact {};
    struct stat spelled {};
    ::lstat(photo.c_str(), &exact);
    ::lstat((folder + "img_0001.jpg").c_str(), &spelled);
    EXPECT_NE(exact.st_ino, spelled.st_ino);  // what makes this driver hard
    EXPECT_TRUE(fs.same_file(photo, folder + "img_0001.jpg"));
    // Neither path is the stored spelling here.
    EXPECT_TRUE(fs.same_file(folder + "img_0001.jpg", folder + "Img_0001.Jpg"));
    EXPECT_FALSE(fs.same_file(photo, folder + "OTHER.JPG"));
    EXPECT_FALSE(fs.same_file(photo, folder + "missing.jpg"));
}

TEST_F(ExfatCardTest, RenameNeverReplacesACaseTwin) {
    const std::string folder = folder_with({{"a.jpg", "photo a"}, {"B.JPG", "photo b"}});
    const Tree before = snapshot(folder);
    // b.jpg exists only as B.JPG, and a rename that replaced its target would destroy photo b.
    EXPECT_EQ(fs.rename_no_replace(folder + "a.jpg", folder + "b.jpg").outcome, RenameOutcome::Taken);
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(fs.rename_no_replace(folder + "a.jpg", folder + "c.jpg").outcome, RenameOutcome::Renamed);
    EXPECT_TRUE(NothingLost(before, snapshot(folder), {"a.jpg"}));
}

TEST_F(ExfatCardTest, SavingAListReplacesItWhole) {
    const std::string folder = folder_with({{"list.txt", "old list\n"}});
    fs.write_file(folder + "list.txt", "/card/a.jpg\n");
    fs.write_file(folder + "new.txt", "");
    // The whole folder is compared, so a helper file left behind by the saving would show. Empty
    // content still makes a file.
    EXPECT_EQ(snapshot(folder), (Tree{{"list.txt", "/card/a.jpg\n"}, {"new.txt", ""}}));
}
