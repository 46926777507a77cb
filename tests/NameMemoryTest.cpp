// SPDX-License-Identifier: GPL-3.0-or-later
// Names typed before: which one completes what is typed, the steps of Up and Down, and the core
// offering them under the list while Enter renames with exactly what the field holds.
#include "core/NameMemory.h"

#include <gtest/gtest.h>

#include "PhotosOnDisk.h"
#include "core/Journal.h"

using core::Option;
using Names = std::vector<std::string>;

TEST(NameMemory, OffersThisRunsLatestThenWhatEarlierRunsTypedMost) {
    core::NameMemory memory;
    for (const char* name : {"beach", "bar", "beach", "Bridge", "dinner with Ana", "beach party", "sea", "sun"})
        memory.remember_earlier(name);
    for (const char* name : {"boat", "bus"}) memory.remember(name);
    struct Case {
        const char* typed;
        const char* offered;
    };
    const Case cases[] = {
        {"b", "bus"},                     // this run's last first
        {"bo", "boat"},                   // this run's, though typed before "bus"
        {"be", "beach"},                  // typed twice before "beach party" once
        {"beach", "beach party"},         // only a longer name completes
        {"ba", "bar"},                    //
        {"s", "sun"},                     // as often as "sea", and typed later
        {"bR", "Bridge"},                 // letter case aside
        {"dinner_w", "dinner with Ana"},  // the space option turned the space into "_"
        {"beach party", ""},
        {"x", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(memory.suggestion(c.typed), c.offered);
    }
    EXPECT_EQ(memory.newest_first(),
              (Names{"bus", "boat", "sun", "sea", "beach party", "dinner with Ana", "Bridge", "beach", "bar"}));
}

namespace {

struct Suggestions : PhotosOnDisk<> {
    // The name field's text edited, as the window tells the core.
    void type(const std::string& text) {
        view.name = text;
        renamer.fields_edited();
    }
    // Tab, as the window hands it on; the field then says it changed.
    bool tab() {
        const bool taken = renamer.take_suggestion();
        if (taken) renamer.fields_edited();
        return taken;
    }
    bool offers() const { return view.status.rfind("Tab: ", 0) == 0; }
};

}  // namespace

TEST_F(Suggestions, OfferedUnderTheListAndTakenOnlyByTab) {
    photos({"a.jpg", "b.jpg", "c.jpg", "bea.jpg", "e.jpg"});
    type("beach");
    EXPECT_FALSE(offers());  // nothing typed before
    type_and_enter("beach");

    // What was typed is what Enter renames with, whatever is offered.
    type("be");
    EXPECT_EQ(view.status.substr(0, view.status.find("  \u00b7  ")), "Tab: beach");
    type_and_enter("be");
    EXPECT_EQ(folder.contents().count("be.jpg"), 1u);
    EXPECT_FALSE(offers()) << view.status;  // the next photo comes up with nothing offered

    // Tab takes the name offered, the cursor after it; the longer name then offers itself.
    type("b");
    EXPECT_EQ(view.status.substr(0, 8), "Tab: be ");
    EXPECT_TRUE(tab());
    EXPECT_EQ(view.name, "be");
    EXPECT_EQ(view.log.back(), "cursor at end");
    EXPECT_TRUE(offers());
    EXPECT_TRUE(tab());
    EXPECT_EQ(view.name, "beach");
    EXPECT_FALSE(offers());
    EXPECT_FALSE(tab());  // nothing offered: Tab keeps its usual meaning
    renamer.btVaiClick();
    EXPECT_EQ(folder.contents().count("beach_1.jpg"), 1u);

    // Switched off, nothing is offered and Tab takes nothing.
    renamer.toggle_option(Option::SuggestNames);
    type("b");
    EXPECT_FALSE(offers());
    EXPECT_FALSE(tab());
    EXPECT_EQ(view.name, "b");
    renamer.toggle_option(Option::SuggestNames);
    EXPECT_TRUE(offers());

    // The name the photo came up with was not typed: it offers nothing, and is not remembered.
    type("bea");
    EXPECT_FALSE(offers());
    renamer.btVaiClick();
    EXPECT_EQ(folder.contents().count("bea_1.jpg"), 1u);
    type("be");
    EXPECT_EQ(view.status.substr(0, 11), "Tab: beach ");
}

TEST_F(Suggestions, TakenWithItsSpacesAsTheSpaceOptionWants) {
    photos({"a.jpg", "b.jpg", "c.jpg"});
    renamer.toggle_option(Option::TrocarEspaco);
    type_and_enter("dinner with Ana");
    renamer.toggle_option(Option::TrocarEspaco);
    type("dinner_w");
    EXPECT_TRUE(tab());
    EXPECT_EQ(view.name, "dinner_with_Ana");
}

TEST_F(Suggestions, UpAndDownStepThroughTheNamesTypedBeforeNewestFirst) {
    photos({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    EXPECT_FALSE(renamer.recall_name(+1));  // none yet: Up keeps its usual meaning
    for (const char* name : {"beach", "hotel", "beach", "dinner"}) type_and_enter(name);
    ASSERT_EQ(view.name, "e");
    view.log.clear();

    struct Step {
        int older;
        const char* shown;
        bool beep = false;
    };
    const Step steps[] = {
        {+1, "dinner"}, {+1, "beach"},  {+1, "hotel"}, {+1, "hotel", true},  // each name once
        {-1, "beach"},  {-1, "dinner"}, {-1, "e"},     {-1, "e", true},      // back to the name the photo had
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        view.log.clear();
        EXPECT_TRUE(renamer.recall_name(step.older));
        renamer.fields_edited();
        EXPECT_EQ(view.name, step.shown);
        EXPECT_EQ(view.log == Names{"beep"}, step.beep);
        EXPECT_FALSE(offers());  // a name brought back offers nothing
    }
    EXPECT_TRUE(view.name_selected);  // as it came up, ready to be typed over

    // Typing after a step starts the steps anew from what is typed.
    renamer.recall_name(+1);
    type("ho");
    EXPECT_TRUE(offers());
    renamer.recall_name(+1);
    renamer.recall_name(-1);
    EXPECT_EQ(view.name, "ho");
}

TEST_F(Suggestions, NamesOfEarlierRunsComeFromTheJournal) {
    TempFolder state;
    photos({"a.jpg", "b.jpg", "c.jpg"});
    {
        core::Journal journal(fs, state.path());
        renamer.use_journal(journal);
        type_and_enter("dinner with Ana");
        type_and_enter("beach");
    }
    // The next run: the names come back with the renames, and the run's own name first.
    FakeView next_view;
    core::Renamer next(next_view, fs);
    core::Journal journal(fs, state.path());
    ASSERT_EQ(journal.earlier_renames().size(), 2u);
    next.use_journal(journal);
    kit::list_and_show(next, {folder / "c.jpg"});
    next_view.name = "d";
    next.fields_edited();
    EXPECT_EQ(next_view.status, "Tab: dinner_with_Ana");
    EXPECT_TRUE(next.recall_name(+1));
    EXPECT_EQ(next_view.name, "beach");
}
