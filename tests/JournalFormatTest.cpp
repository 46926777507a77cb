// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's lines, read back: whatever the paths hold, a torn or damaged line never makes a group
// look other than whole, and the renames that stand follow undo, redo and passing over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JournalFormat.h"

using core::FileMove;
using core::Move;
using core::TransactionKind;

namespace {

// Every line written in these tests carries this one time, so nothing they expect, such as the
// order of the renames, can come from the clock.
constexpr const char* kEarlier = "2026-01-01T10:00:00.000Z";

// Three of the four numbers move with n, so neighbouring files never share an identity. For n = 1
// the first three are written as 2049:1:1001, which the first test looks for in the text.
core::FileIdentity identity(long long n) { return {2049, static_cast<std::uint64_t>(n), 1000 + n, 1765713781123456789 + n}; }

// A photo, its RAW file and its sidecar renamed as one.
core::RenamePlan shot_renamed(const std::string& from_stem, const std::string& to_stem, long long first_inode = 1) {
    core::RenamePlan plan;
    plan.stem = to_stem;
    long long n = first_inode;
    // The three files take consecutive numbers: 4 gives 4, 5 and 6. Shots in one journal therefore
    // start at 1, 4, 7 and 10, while an undo or redo starts at the same number as the rename it
    // belongs to, since it moves the same files.
    for (const char* tail : {".JPG", ".CR2", ".xmp"}) plan.moves.push_back({{from_stem + tail, to_stem + tail}, identity(n++)});
    return plan;
}

// An empty list means that all the moves stand. To say that none does, pass one false for each
// move, as rename 5 does below.
std::string ended(long id, const core::RenamePlan& plan, std::vector<bool> standing = {}) {
    if (standing.empty()) standing.assign(plan.moves.size(), true);
    // For a shot this makes five lines: the begin line, three moves and the end line. The damage
    // cases count on that layout.
    return core::plan_lines(kEarlier, id, plan) + core::end_line(kEarlier, id, standing);
}

// Drops the identities so that only the paths are compared, for plans built with other numbers and
// for journals that recorded no identity.
std::vector<Move> moves_of(const std::vector<FileMove>& moves) {
    std::vector<Move> plain;
    for (const FileMove& move : moves) plain.push_back(move.move);
    return plain;
}

}  // namespace

TEST(JournalFormat, LinesReadBackWhateverThePathsHold) {
    core::RenamePlan plan;
    plan.stem = "/f/a \"quoted\" name";
    // Each path tries the quoting in its own way: spaces and quotes, a backslash, a newline that
    // would split the record in two if written raw, and a byte that is not valid UTF-8 beside a
    // name that is.
    plan.moves = {
        {{"/f/IMG 0001.JPG", "/f/a \"quoted\" name.JPG"}, identity(1)},
        {{"/f/back\\slash", "/f/new\nline\ttab"}, {0, 0, 0, 0}},
        {{std::string("/f/latin1 \xe9.jpg"), "/f/\xC3\xA9t\xC3\xA9.jpg"}, identity(3)},
    };
    const std::string text = ended(7, plan, {true, false, true});
    const core::JournalContents contents = core::parse_journal(text);
    EXPECT_EQ(contents.damaged_lines, 0);
    EXPECT_FALSE(contents.torn_end);
    ASSERT_EQ(contents.transactions.size(), 1u);
    const core::Transaction& t = contents.transactions[0];
    EXPECT_EQ(t.id, 7);
    EXPECT_EQ(t.stem, plan.stem);
    EXPECT_TRUE(t.ended);
    EXPECT_FALSE(t.damaged);
    EXPECT_EQ(t.moves, plan.moves);
    EXPECT_EQ(t.standing, (std::vector<bool>{true, false, true}));
    // One line an event, readable as it stands.
    EXPECT_NE(text.find(" 7 move \"/f/IMG 0001.JPG\" \"/f/a \\\"quoted\\\" name.JPG\" file 2049:1:1001:"),
              std::string::npos)
        << text;
    // The end line gives the places of the moves that stand, counted from 0, so true, false, true
    // becomes 0,2.
    EXPECT_NE(text.find(" 7 end kept 0,2 ~"), std::string::npos) << text;
}

TEST(JournalFormat, ALineTornOrDamagedNeverMakesAGroupLookOtherThanWhole) {
    const std::string first = ended(1, shot_renamed("/f/IMG_1", "/f/beach"));
    const std::string second = ended(2, shot_renamed("/f/IMG_2", "/f/dunes", 4));
    const std::string whole = first + second;
    auto without_line = [](const std::string& text, const std::string& part) {
        // For a match on the very first line rfind finds no newline, and npos + 1 wraps round to
        // 0, the start of the text.
        const size_t start = text.rfind('\n', text.find(part)) + 1;
        return text.substr(0, start) + text.substr(text.find('\n', start) + 1);
    };
    // Lines count from 0: 0 to 4 are the first rename, 5 to 9 the second. The search starts at the
    // given line, because the same word may stand in an earlier one, and the word must occur from
    // there on.
    auto flipped_in = [&](const std::string& what, size_t line_of_first) {
        std::string text = whole;
        size_t at = 0;
        for (size_t i = 0; i < line_of_first; ++i) at = text.find('\n', at) + 1;
        // Changes the word's first byte only, C to B for CR2. The line keeps its length, its
        // newline and its shape, so the damage shows only in its content.
        text[text.find(what, at)] ^= 0x01;
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        // Also counts intact lines whose begin line could not be read. A last line torn off before
        // its newline is not counted.
        int damaged_lines;
        // Per rename: ended whole, cut short (recovery looks at the disk), or damaged (left alone).
        std::vector<std::string> states;
    };
    // A torn last line leaves its rename cut short, but an end line that is complete and wrong
    // leaves it damaged. With a whole line lost no line is bad, yet the group is damaged: its
    // begin line announces 3 files and only two moves follow.
    const Case cases[] = {
        {"whole", whole, 0, {"ended", "ended"}},
        {"the last line torn by a crash", whole.substr(0, whole.size() - 5), 0, {"ended", "cut short"}},
        {"a byte of a file's line", flipped_in("CR2", 2), 1, {"damaged", "ended"}},
        // The begin line, and so the four lines of its transaction after it.
        {"a byte of the begin line", flipped_in("beach", 0), 5, {"ended"}},
        {"a byte of the end line, others after it", flipped_in("renamed", 4), 1, {"damaged", "ended"}},
        {"a byte of the last end line", flipped_in("renamed", 9), 1, {"ended", "damaged"}},
        {"a stray line", first + "\x01\x02 not a line at all\n" + second, 1, {"ended", "ended"}},
        {"a line lost", without_line(whole, " 2 move"), 0, {"ended", "damaged"}},
        {"empty", "", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const core::JournalContents contents = core::parse_journal(c.text);
        EXPECT_EQ(contents.damaged_lines, c.damaged_lines);
        std::vector<std::string> states;
        for (const core::Transaction& t : contents.transactions) {
            // Damage is asked about first, so an end line that reads well cannot make a damaged
            // group pass for ended.
            states.push_back(t.damaged ? "damaged" : t.ended ? "ended" : "cut short");
            // Whatever is read of a group is all of it, or marked damaged.
            if (!t.damaged) {
                // The states alone would not show a file silently missing from a group that passes
                // for whole.
                EXPECT_EQ(t.moves.size(), 3u);
            }
        }
        EXPECT_EQ(states, c.states);
    }
}

TEST(JournalFormat, StandingRenamesFollowUndoRedoAndPassingOver) {
    core::RenamePlan undo2 = shot_renamed("/f/dunes", "/f/IMG_2", 4);
    undo2.kind = TransactionKind::Undo;
    undo2.of = 2;
    core::RenamePlan redo2 = shot_renamed("/f/IMG_2", "/f/dunes", 4);
    redo2.kind = TransactionKind::Redo;
    // A redo names the rename it makes again, 2, and not the undo before it, 3.
    redo2.of = 2;
    // Rename 6 was taken back in part: its photo could not go back.
    core::RenamePlan undo6 = shot_renamed("/f/sea", "/f/IMG_6", 10);
    undo6.kind = TransactionKind::Undo;
    undo6.of = 6;
    // Rename 1 is passed over, 2 is undone by 3 and made again by 4, none of the moves of 5 stood,
    // and 6 is undone by 7 except for its photo. That leaves 4 and 6.
    const std::string text = ended(1, shot_renamed("/f/IMG_1", "/f/beach")) + ended(2, shot_renamed("/f/IMG_2", "/f/dunes", 4)) +
                             ended(3, undo2) + ended(4, redo2) +
                             ended(5, shot_renamed("/f/IMG_5", "/f/pier", 7), {false, false, false}) +
                             ended(6, shot_renamed("/f/IMG_6", "/f/sea", 10)) + ended(7, undo6, {false, true, true}) +
                             core::journal_line(kEarlier, 8, "pass-over 1");
    const core::JournalContents contents = core::parse_journal(text);
    const auto standing = core::standing_renames(contents.transactions, contents.passed_over);
    ASSERT_EQ(standing.size(), 2u);
    // A rename made again stands under the id of its redo.
    EXPECT_EQ(standing[0].id, 4);
    EXPECT_EQ(moves_of(standing[0].moves), moves_of(shot_renamed("/f/IMG_2", "/f/dunes").moves));
    EXPECT_EQ(standing[1].id, 6);
    // The first false in undo 7 means that the photo's move back did not stand, so that one move
    // of rename 6 still does.
    EXPECT_EQ(moves_of(standing[1].moves), (std::vector<Move>{{"/f/IMG_6.JPG", "/f/sea.JPG"}}));
}

TEST(JournalFormat, JournalsOfEarlierVersionsAreStillRead) {
    // Each step announced on its own, its outcome after it; a new spelling on a card through a
    // temporary name.
    std::string text = core::journal_line(kEarlier, 1, "begin rename");
    // The second step starts where the first one ended, so the two must read back as a single move
    // from IMG.JPG to img.jpg.
    for (const auto& [from, to] :
         {std::pair{"/c/IMG.JPG", "/c/.dax-renaming-0.tmp"}, {"/c/.dax-renaming-0.tmp", "/c/img.jpg"}}) {
        text += core::journal_line(kEarlier, 1, "move " + core::quoted(from) + " " + core::quoted(to));
        text += core::journal_line(kEarlier, 1, "moved");
    }
    text += core::journal_line(kEarlier, 1, "end renamed");
    text += core::journal_line(kEarlier, 2, "begin rename");
    text += core::journal_line(kEarlier, 2, "move \"/f/c.jpg\" \"/f/z.jpg\"");
    // The outcome belongs to the move line just before it. This rename changed nothing, so it must
    // not be among the standing ones.
    text += core::journal_line(kEarlier, 2, "failed 13 \"Permission denied\"");
    text += core::journal_line(kEarlier, 2, "end unchanged");
    // Cut short after stepping aside: the next start must know the file may be under either name.
    text += core::journal_line(kEarlier, 3, "begin rename");
    text += core::journal_line(kEarlier, 3, "move \"/c/B.JPG\" \"/c/.dax-renaming-1.tmp\"");
    text += core::journal_line(kEarlier, 3, "moved");
    // Neither an outcome nor an end line follows, which is how a journal looks when the program
    // stops during this step.
    text += core::journal_line(kEarlier, 3, "move \"/c/.dax-renaming-1.tmp\" \"/c/b.jpg\"");

    const core::JournalContents contents = core::parse_journal(text);
    EXPECT_EQ(contents.damaged_lines, 0);
    const auto standing = core::standing_renames(contents.transactions);
    ASSERT_EQ(standing.size(), 1u);
    EXPECT_EQ(moves_of(standing[0].moves), (std::vector<Move>{{"/c/IMG.JPG", "/c/img.jpg"}}));
    EXPECT_FALSE(standing[0].moves[0].identity.known());
    const core::Transaction& cut = contents.transactions.back();
    EXPECT_FALSE(cut.ended);
    EXPECT_FALSE(cut.damaged);
    EXPECT_EQ(moves_of(cut.moves), (std::vector<Move>{{"/c/B.JPG", "/c/b.jpg"}}));
    // One list for each move, holding the temporary names it went through, while the move itself
    // runs straight from B.JPG to b.jpg.
    EXPECT_EQ(cut.via, (std::vector<std::vector<std::string>>{{"/c/.dax-renaming-1.tmp"}}));
}

TEST(JournalFormat, TheNameTypedIsReadBackAndGoesWithTheRenameMadeAgain) {
    core::RenamePlan named = shot_renamed("/f/IMG_1", "/f/2026-07-14_beach_1");
    // Differs from the stem, which has the date and a counter around it, so the name cannot be
    // worked out from the paths and has to be recorded.
    named.name = "beach \"at\" dusk";
    // As journals without names wrote it, and as a rename of the name a photo came up with is written.
    const core::RenamePlan unnamed = shot_renamed("/f/IMG_2", "/f/IMG_2_1", 4);
    core::RenamePlan undo1 = shot_renamed("/f/2026-07-14_beach_1", "/f/IMG_1");
    undo1.kind = TransactionKind::Undo;
    undo1.of = 1;
    core::RenamePlan redo1 = shot_renamed("/f/IMG_1", "/f/2026-07-14_beach_1");
    redo1.kind = TransactionKind::Redo;
    redo1.of = 1;
    const std::string text = ended(1, named) + ended(2, unnamed) + ended(3, undo1) + ended(4, redo1);
    EXPECT_NE(text.find(" 1 begin rename files 3 \"/f/2026-07-14_beach_1\" name \"beach \\\"at\\\" dusk\" ~"),
              std::string::npos)
        << text;

    const core::JournalContents contents = core::parse_journal(text);
    EXPECT_EQ(contents.damaged_lines, 0);
    ASSERT_EQ(contents.transactions.size(), 4u);
    EXPECT_EQ(contents.transactions[0].name, named.name);
    EXPECT_EQ(contents.transactions[1].name, "");
    const auto standing = core::standing_renames(contents.transactions);
    ASSERT_EQ(standing.size(), 2u);
    EXPECT_EQ(standing[0].id, 2);
    EXPECT_EQ(standing[0].name, "");
    EXPECT_EQ(standing[1].id, 4);
    // The redo's own plan was given no name, so this one can only come from rename 1, which it
    // refers to.
    EXPECT_EQ(standing[1].name, named.name);
}
