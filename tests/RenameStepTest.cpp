// SPDX-License-Identifier: GPL-3.0-or-later
// The rename step on a real folder, without any window: what is on disk afterwards, and the moves
// the step says it made.
#include "core/RenameStep.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "tests/kit/TempFolder.h"
#include "core/PosixFileSystem.h"

using core::Move;
using core::RenameOutcome;
using core::RenameResult;
using core::StepOutcome;
using core::TypedName;
using Files = std::map<std::string, std::string>;

namespace {

// The real file system, with a hook before each rename and answers forced in place of real ones.
struct ScriptedFileSystem : core::PosixFileSystem {
    // Runs once the source and target are already chosen but before the rename itself, so a test
    // can change the folder in that gap. Left empty, it is skipped.
    std::function<void(const std::string&, const std::string&)> before_rename;
    // Answers handed out from the front, one per rename. While one is left the disk is not
    // touched; after that the calls reach the real file system.
    std::deque<RenameResult> forced;
    // Attempts are logged before their result is known, so failed and forced ones are in here too.
    std::vector<std::string> renames;
    std::string encoding_suffix;  // what the file-name encoding adds, none by default

    RenameResult rename_no_replace(const std::string& from, const std::string& to) override {
        renames.push_back(from + " -> " + to);
        if (before_rename) before_rename(from, to);
        if (!forced.empty()) {
            const RenameResult result = forced.front();
            forced.pop_front();
            return result;
        }
        return PosixFileSystem::rename_no_replace(from, to);
    }
    // With a suffix set, the converted path differs from the given one, and a test can tell which
    // of the two was used. With none, conversion gives the path back unchanged.
    std::string to_filename_encoding(const std::string& path) override { return path + encoding_suffix; }
};

// GoogleTest builds a new fixture object for each test, so the folder, the hook and the forced
// answers never carry over from one test to the next.
struct RenameStep : ::testing::Test {
    TempFolder folder;
    ScriptedFileSystem fs;

    // A photo in the folder whose content tells its first name.
    std::string photo(const std::string& name) { return folder.write(name, "photo " + name); }
    // Goes through the scripted file system, so a hook or forced answer set beforehand takes
    // effect here. The name is relative to the folder and need not exist, which the refusal cases
    // use for a photo that is gone.
    core::RenameStepResult rename(const std::string& name, const TypedName& typed) {
        core::NoRecord none;
        return core::rename_group(fs, none, folder / name, {}, typed, false);
    }
    // Drops the identity that a FileMove also carries, so the expected value can be written as
    // plain pairs of old and new path.
    static std::vector<Move> moves_of(const core::RenameStepResult& step) {
        std::vector<Move> moves;
        for (const core::FileMove& move : step.moves) moves.push_back(move.move);
        return moves;
    }
    // The four parts are prefix, name, suffix and extension, in that order. The extension brings
    // its own dot; none is added when the target is put together.
    static TypedName named(std::string name, std::string extension = ".jpg") {
        return {"", std::move(name), "", std::move(extension)};
    }
};

}  // namespace

TEST_F(RenameStep, BuildsTheTargetAndCountsUpWhenTaken) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) photo(name);
    const TypedName typed = {"trip-", "praia", "-x", ".jpg"};
    // All three ask for the same target. The first gets trip-praia-x.jpg, the second _1 and the
    // third _2, with the counter placed after the suffix and before the extension.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) rename(name, typed);
    // An empty extension field gives a file without one.
    const auto last = rename("d.jpg", {"trip-", "praia", "-x", ""});
    EXPECT_EQ(last.outcome, StepOutcome::Renamed);
    // No counter here: the three names already taken end in .jpg, so the bare name is still free.
    EXPECT_EQ(last.target, folder / "trip-praia-x");
    EXPECT_EQ(moves_of(last), (std::vector<Move>{{folder / "d.jpg", folder / "trip-praia-x"}}));
    EXPECT_EQ(folder.contents(), (Files{{"trip-praia-x.jpg", "photo a.jpg"},
                                        {"trip-praia-x_1.jpg", "photo b.jpg"},
                                        {"trip-praia-x_2.jpg", "photo c.jpg"},
                                        {"trip-praia-x", "photo d.jpg"}}));
}

TEST_F(RenameStep, CounterGoesPastTenWithoutPadding) {
    // For i = 0 the name is n.jpg, then n_1.jpg up to n_9.jpg. These ten are taken, so the first
    // free name is n_10.jpg.
    for (int i = 0; i < 10; ++i)
        folder.write("n" + (i ? "_" + std::to_string(i) : std::string()) + ".jpg", "old " + std::to_string(i));
    photo("z.jpg");
    EXPECT_EQ(rename("z.jpg", named("n")).target, folder / "n_10.jpg");
    EXPECT_EQ(folder.contents()["n_10.jpg"], "photo z.jpg");
    // The ten old files plus the renamed photo; z.jpg itself must be gone.
    EXPECT_EQ(folder.contents().size(), 11u);
}

// A folder and a link to a path that does not exist both hold their names. A check that follows
// links would find nothing behind dangling.jpg and call the name free.
TEST_F(RenameStep, EveryKindOfEntryCountsAsTaken) {
    ::mkdir((folder / "dir.jpg").c_str(), 0700);
    ::symlink((folder / "nowhere").c_str(), (folder / "dangling.jpg").c_str());
    photo("a.jpg");
    photo("b.jpg");
    rename("a.jpg", named("dir"));
    rename("b.jpg", named("dangling"));
    const Files files = folder.contents();
    // The folder listing shows a directory as "<dir>" and a link as an arrow with its target, so
    // these lines also prove that neither entry was replaced.
    EXPECT_EQ(files.at("dir.jpg"), "<dir>");
    EXPECT_EQ(files.at("dir_1.jpg"), "photo a.jpg");
    EXPECT_EQ(files.at("dangling.jpg"), "-> " + folder / "nowhere");
    EXPECT_EQ(files.at("dangling_1.jpg"), "photo b.jpg");
}

TEST_F(RenameStep, UnchangedNameGetsACounter) {
    photo("IMG.jpg");
    rename("IMG.jpg", named("IMG"));
    EXPECT_EQ(folder.contents(), (Files{{"IMG_1.jpg", "photo IMG.jpg"}}));
}

// The step uses the name as it is given. Turning a typed space into an underscore belongs to
// Renamer::filter_typed.
TEST_F(RenameStep, SpaceStaysInTheName) {
    photo("a.jpg");
    rename("a.jpg", named("praia do sol"));
    EXPECT_EQ(folder.contents(), (Files{{"praia do sol.jpg", "photo a.jpg"}}));
}

TEST_F(RenameStep, NeverOverwritesAFileThatAppearsBeforeTheRename) {
    photo("a.jpg");
    // The newcomer takes x.jpg alone, so the next attempt, x_1.jpg, finds its name free. The step
    // has to learn of the clash from the rename itself, since the name was still free before it.
    fs.before_rename = [&](const std::string&, const std::string& to) {
        if (to == folder / "x.jpg") folder.write("x.jpg", "someone else's");
    };
    const auto step = rename("a.jpg", named("x"));
    EXPECT_EQ(folder.contents(), (Files{{"x.jpg", "someone else's"}, {"x_1.jpg", "photo a.jpg"}}));
    // The attempt on x.jpg that failed leaves no entry among the moves.
    EXPECT_EQ(moves_of(step), (std::vector<Move>{{folder / "a.jpg", folder / "x_1.jpg"}}));
}

TEST_F(RenameStep, RefusalsChangeNothingAndMoveNothing) {
    struct Case {
        const char* name;
        TypedName typed;
        int error;
        // The default is the photo that exists. The last case overrides it with a name that is not
        // in the folder.
        const char* photo = "a.jpg";
    };
    // The folder sub exists when these cases run, so sub/x.jpg would be a place a file could
    // really move to. The refusal must come from the slash and not from a missing folder. The 300
    // letters exceed the 255 bytes that common file systems allow for a name.
    const Case cases[] = {
        {"slash in the name", named("../away"), EINVAL},
        {"slash in the prefix", {"sub/", "x", "", ".jpg"}, EINVAL},
        {"slash in the suffix", {"", "x", "/x", ".jpg"}, EINVAL},
        {"slash in the extension", named("x", "/.jpg"), EINVAL},
        {"name too long", named(std::string(300, 'n')), ENAMETOOLONG},
        {"photo vanished", named("x"), ENOENT, "gone.jpg"},
    };
    ::mkdir((folder / "sub").c_str(), 0700);
    photo("a.jpg");
    const Files before = folder.contents();
    // The cases share one folder and one snapshot, which works because none of them may change
    // anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto step = rename(c.photo, c.typed);
        EXPECT_EQ(step.outcome, StepOutcome::Refused);
        EXPECT_EQ(step.error, c.error);
        EXPECT_TRUE(step.moves.empty());
        EXPECT_EQ(folder.contents(), before);
    }
}

TEST_F(RenameStep, SecondTryUnderConvertedNamesSaysSoAndWhatMoved) {
    fs.encoding_suffix = ".enc";
    // The photo is on disk only under its converted name, so the second try can succeed where the
    // unconverted name has no file.
    folder.write("a.jpg.enc", "photo a.jpg");
    // One forced answer: the first rename fails with EILSEQ without reaching the disk, and the
    // second is a real one.
    fs.forced = {{RenameOutcome::Failed, EILSEQ}};
    const auto step = rename("a.jpg", named("x"));
    EXPECT_EQ(fs.renames, (std::vector<std::string>{folder / "a.jpg -> " + folder / "x.jpg",
                                                    folder / "a.jpg.enc -> " + folder / "x.jpg.enc"}));
    EXPECT_EQ(step.outcome, StepOutcome::RenamedUnderConvertedNames);
    // The target keeps the unconverted name, while the moves hold the converted paths that are
    // really on disk. An undo needs the latter.
    EXPECT_EQ(step.target, folder / "x.jpg");
    EXPECT_EQ(moves_of(step), (std::vector<Move>{{folder / "a.jpg.enc", folder / "x.jpg.enc"}}));
    EXPECT_EQ(folder.contents(), (Files{{"x.jpg.enc", "photo a.jpg"}}));
}

TEST_F(RenameStep, ARecordedRenameMovesBackOnlyTheVeryFileItRenamed) {
    photo("a.jpg");
    const auto step = rename("a.jpg", named("x"));
    core::NoRecord none;
    // The move is written in reverse, from x.jpg back to a.jpg, with the identity noted at the
    // rename. The path alone could not tell the photo from another file put under the same name.
    const core::RenamePlan undo = {core::TransactionKind::Undo, 0, folder / "a", {{{folder / "x.jpg", folder / "a.jpg"},
                                                                                  step.moves.front().identity}}};
    struct Case {
        const char* name;
        // Changes the folder just before the replay. The cases build on one another, so their
        // order matters.
        std::function<void()> meanwhile;
        core::ReplayOutcome outcome;
    };
    // After the first case a.jpg is a newcomer. The second removes it, parks the photo as
    // sunset.jpg and puts another file at x.jpg. The third deletes that file, which leaves the
    // photo as sunset.jpg.
    const Case cases[] = {
        {"its old name taken", [&] { folder.write("a.jpg", "a newcomer"); }, core::ReplayOutcome::NameTaken},
        {"another file under its new name",
         [&] {
             ::unlink((folder / "a.jpg").c_str());
             ::rename((folder / "x.jpg").c_str(), (folder / "sunset.jpg").c_str());
             folder.write("x.jpg", "another photo");
         },
         core::ReplayOutcome::FileChanged},
        {"gone", [&] { ::unlink((folder / "x.jpg").c_str()); }, core::ReplayOutcome::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.meanwhile();
        // Taken after the change, so a difference below could only come from the replay.
        const Files before = folder.contents();
        EXPECT_EQ(core::replay(fs, none, undo).outcome, c.outcome);
        EXPECT_EQ(folder.contents(), before);
    }
    ::rename((folder / "sunset.jpg").c_str(), (folder / "x.jpg").c_str());
    // A rename keeps the file's identity, so once the photo is back at x.jpg and a.jpg is free,
    // the same plan goes through. The refused replays have not used it up.
    EXPECT_EQ(core::replay(fs, none, undo).outcome, core::ReplayOutcome::Done);
    EXPECT_EQ(folder.contents(), (Files{{"a.jpg", "photo a.jpg"}}));
}

TEST_F(RenameStep, NamesThatKeepBeingTakenStopTheSearchAndMoveNothing) {
    photo("a.jpg");
    // Another program takes every name the moment before the rename.
    fs.before_rename = [&](const std::string&, const std::string& to) { folder.write(to.substr(folder.path().size()), "theirs"); };
    // The hook fills each target just before it is tried, so counting up can never find a free
    // name. Without a limit on the tries this call would not return.
    const auto step = rename("a.jpg", named("x"));
    EXPECT_EQ(step.outcome, StepOutcome::Refused);
    EXPECT_EQ(step.error, EEXIST);
    // An upper bound, not an exact count: the search may give up sooner.
    EXPECT_LE(fs.renames.size(), 11u);
    EXPECT_EQ(folder.contents().at("a.jpg"), "photo a.jpg");
}
