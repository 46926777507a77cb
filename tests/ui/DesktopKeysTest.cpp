// SPDX-License-Identifier: GPL-3.0-or-later
// Working from the keyboard: the menu shortcuts with the focus in the name field, the keys the field
// keeps for itself, and taking back renames.
#include "MainWindowFixture.h"

#include "core/Paths.h"
#include "tests/kit/RenamerProbe.h"
#include "ui/CommandLinePaths.h"

namespace {

struct Shortcut {
    const char* name;
    guint key;
    guint modifiers;
};

// The key shown beside a menu entry.
std::string shown_key(Gtk::MenuItem& item) {
    auto* label = dynamic_cast<Gtk::AccelLabel*>(item.get_child());
    if (!label) return {};
    label->refetch();
    const char* shown = label->gobj()->accel_string;
    if (!shown) return {};
    // The label pads the key from the entry's text.
    return Glib::ustring(shown).substr(Glib::ustring(shown).find_first_not_of(' '));
}

}  // namespace

TEST_F(MainWindowTest, ShortcutsWorkFromTheNameFieldAndShowInTheMenu) {
    const std::string a = photo("a.png"), b = photo("b.png"), c = photo("c.png");
    window.renamer.add_images({a, b, c});
    window.nome.grab_focus();

    struct DialogCase {
        Shortcut shortcut;
        Gtk::MenuItem* item;
        Gtk::FileChooserDialog* dialog;
        const char* shown;
    };
    const DialogCase dialog_cases[] = {
        {{"add images", GDK_o, GDK_CONTROL_MASK}, &window.MenuItem13, &window.abreMulti(), "Ctrl+O"},
        {{"save list", GDK_s, GDK_CONTROL_MASK}, &window.MenuItem17, &window.salva(), "Ctrl+S"},
        {{"load list", GDK_O, GDK_CONTROL_MASK | GDK_SHIFT_MASK}, &window.MenuItem16, &window.abre(), "Shift+Ctrl+O"},
    };
    for (const DialogCase& c : dialog_cases) {
        SCOPED_TRACE(c.shortcut.name);
        window.dialogs_run.clear();
        press_key(window.nome, c.shortcut.key, c.shortcut.modifiers);
        ASSERT_EQ(window.dialogs_run.size(), 1u);
        EXPECT_EQ(window.dialogs_run[0], c.dialog);
        EXPECT_EQ(shown_key(*c.item), c.shown);
    }

    struct MoveCase {
        Shortcut shortcut;
        int shown;
    };
    const MoveCase move_cases[] = {
        {{"next photo", GDK_Right, GDK_MOD1_MASK}, 1},    {{"next photo", GDK_Page_Down, 0}, 2},
        {{"next photo, keypad", GDK_KP_Page_Down, 0}, 0}, {{"previous photo", GDK_Left, GDK_MOD1_MASK}, 2},
        {{"previous photo", GDK_Page_Up, 0}, 1},          {{"previous photo, keypad", GDK_KP_Page_Up, 0}, 0},
    };
    for (const MoveCase& c : move_cases) {
        SCOPED_TRACE(c.shortcut.name);
        window.nome.set_text("half typed");
        window.nome.set_position(4);
        press_key(window.nome, c.shortcut.key, c.shortcut.modifiers);
        EXPECT_EQ(window.renamer.photo_list().ItemIndex(), c.shown);
        EXPECT_EQ(shown_photo(), window.renamer.photo_list().get(c.shown));
        // Ready for the name to be typed, as after a rename.
        EXPECT_TRUE(name_all_selected());
        EXPECT_TRUE(window.nome.is_focus());
    }
    ASSERT_EQ(window.boxes.size(), 1u);  // passing the last photo
    EXPECT_EQ(window.boxes[0].text, "Done:)");
    EXPECT_EQ(shown_key(window.m_previous_photo_item), "Alt+Left");
    EXPECT_EQ(shown_key(window.m_next_photo_item), "Alt+Right");

    // The help page is the desktop's to open; here it is enough that the key reaches its entry.
    int help_opened = 0;
    g_signal_handlers_block_matched(window.MenuItem3.gobj(), G_SIGNAL_MATCH_ID,
                                    g_signal_lookup("activate", GTK_TYPE_MENU_ITEM), 0, nullptr, nullptr, nullptr);
    window.MenuItem3.signal_activate().connect([&] { ++help_opened; });
    press_key(window.nome, GDK_F1);
    EXPECT_EQ(help_opened, 1);
    EXPECT_EQ(shown_key(window.MenuItem3), "F1");

    EXPECT_EQ(shown_key(window.m_quit_item), "Ctrl+Q");
    press_key(window.nome, GDK_q, GDK_CONTROL_MASK);
    EXPECT_FALSE(window.get_visible());
}

TEST_F(MainWindowTest, TheFieldsAndTheListKeepTheKeysTheyUse) {
    const std::string a = photo("a.png"), b = photo("b.png"), c = photo("c.png");
    window.renamer.add_images({a, b, c});
    window.nome.set_text("beach");
    window.nome.grab_focus();
    window.nome.set_position(-1);

    struct Edit {
        guint key;
        guint modifiers;
        const char* text;
    };
    const Edit edits[] = {
        {GDK_Left, 0, "beach"}, {GDK_BackSpace, 0, "beah"}, {GDK_Home, 0, "beah"},
        {GDK_Delete, 0, "eah"}, {GDK_Right, 0, "eah"},      {GDK_BackSpace, 0, "ah"},
        {GDK_End, 0, "ah"},     {GDK_BackSpace, 0, "a"},    {GDK_Left, GDK_CONTROL_MASK, "a"},
        {GDK_Delete, 0, ""},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(gdk_keyval_name(edit.key));
        press_key(window.nome, edit.key, edit.modifiers);
        EXPECT_EQ(window.nome.get_text(), edit.text);
        EXPECT_EQ(window.renamer.photo_list().ItemIndex(), 0);
        EXPECT_TRUE(window.nome.is_focus());
    }

    // In the list box Page Down goes a page down, not one photo on.
    press_key(window.lista, GDK_Page_Down);
    EXPECT_EQ(window.renamer.photo_list().ItemIndex(), 2);
    EXPECT_EQ(shown_photo(), c);
    EXPECT_TRUE(window.lista.is_focus());
}

TEST_F(MainWindowTest, UndoTakesBackRenamesNewestFirstOnDiskAndInTheList) {
    const std::vector<std::string> paths = {photo("a.png"), photo("b.png"), photo("c.png"), photo("d.png")};
    window.renamer.add_images(paths);
    const auto before = folder.contents();
    EXPECT_FALSE(window.m_undo_rename_item.is_sensitive());
    EXPECT_EQ(shown_key(window.m_undo_rename_item), "Ctrl+Z");

    for (const char* name : {"beach", "beach", "sunset"}) {
        look();
        window.nome.set_text(name);
        press_key(window.nome, GDK_Return);
        EXPECT_TRUE(window.m_undo_rename_item.is_sensitive());
    }
    ASSERT_EQ(window.renamer.photo_list().entries(), std::vector<std::string>{paths[3]});

    struct Step {
        std::vector<int> entries;  // of paths, in list order
        int shown;
    };
    const Step steps[] = {{{2, 3}, 0}, {{1, 2, 3}, 0}, {{0, 1, 2, 3}, 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.entries.size());
        press_key(window.nome, GDK_z, GDK_CONTROL_MASK);
        std::vector<std::string> expected;
        for (int i : step.entries) expected.push_back(paths[static_cast<std::size_t>(i)]);
        EXPECT_EQ(window.renamer.photo_list().entries(), expected);
        EXPECT_EQ(shown_photo(), expected[static_cast<std::size_t>(step.shown)]);
        EXPECT_EQ(window.nome.get_text(), core::base_name(expected[static_cast<std::size_t>(step.shown)]));
        EXPECT_TRUE(name_all_selected());
        EXPECT_TRUE(window.nome.is_focus());
        expect_list_mirrors_core();
    }
    EXPECT_EQ(folder.contents(), before);
    EXPECT_FALSE(window.m_undo_rename_item.is_sensitive());

    // With nothing left to take back, Ctrl+Z still puts back what was typed over the name, and
    // then does nothing; the key never reaches the field.
    window.nome.set_text("d");
    press_key(window.nome, GDK_z, GDK_CONTROL_MASK);
    EXPECT_EQ(window.nome.get_text(), "a");
    EXPECT_TRUE(name_all_selected());
    press_key(window.nome, GDK_z, GDK_CONTROL_MASK);
    EXPECT_EQ(folder.contents(), before);
    EXPECT_EQ(window.nome.get_text(), "a");
    EXPECT_TRUE(window.boxes.empty());

    // Ctrl+Shift+Z makes the rename taken back last again: the photo leaves the list.
    EXPECT_TRUE(window.m_redo_rename_item.is_sensitive());
    press_key(window.nome, GDK_Z, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    EXPECT_EQ(folder.contents().count("beach.png"), 1u);
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{paths[1], paths[2], paths[3]}));
}

TEST_F(MainWindowTest, UndoIsRefusedWhenTheOldNameIsTakenNothingChangesAndItIsPassedOver) {
    const std::string a = photo("a.png"), b = photo("b.png");
    window.renamer.add_images({a, b});
    look();
    window.nome.set_text("beach");
    press_key(window.nome, GDK_Return);
    photo("a.png", 0xff0000ff);
    const auto on_disk = folder.contents();

    window.m_undo_rename_item.activate();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].flags, core::MB_ICONERROR);
    EXPECT_NE(window.boxes[0].text.find(a), std::string::npos) << window.boxes[0].text;
    EXPECT_EQ(folder.contents(), on_disk);
    EXPECT_EQ(window.renamer.photo_list().entries(), std::vector<std::string>{b});
    EXPECT_EQ(shown_photo(), b);
    // Said once: there is nothing left to take back.
    EXPECT_FALSE(window.m_undo_rename_item.is_sensitive());
}

// Doing what the instruction picture says: choose a photo in the list and type its name. The keys go
// through the display server, as the keyboard sends them.
TEST_F(MainWindowTest, TypingInTheListNamesThePhotoShown) {
    const std::vector<std::string> paths = {photo("a.png"), photo("b.png"), photo("c.png"), photo("d.png")};
    window.renamer.add_images(paths);
    look();
    window.lista.grab_focus();

    // The keys that move through the list still do, and leave the focus there.
    struct Move {
        guint key;
        int shown;
    };
    const Move moves[] = {{GDK_Down, 1}, {GDK_End, 3},       {GDK_Up, 2},
                          {GDK_Home, 0}, {GDK_Page_Down, 3}, {GDK_Page_Up, 0}};
    for (const Move& move : moves) {
        SCOPED_TRACE(gdk_keyval_name(move.key));
        key_through_display(window, move.key);
        EXPECT_TRUE(run_until([&] { return window.renamer.photo_list().ItemIndex() == move.shown; }));
        EXPECT_EQ(shown_photo(), paths[static_cast<std::size_t>(move.shown)]);
        EXPECT_TRUE(window.lista.is_focus());
    }

    struct Typed {
        const char* what;
        guint move;        // the key that chooses the photo in the list
        std::string keys;  // then typed there
        std::string name;  // what the name field holds
        std::string renamed_from, renamed_to;
    };
    const Typed cases[] = {
        // a, b, c, d with a chosen: b comes up.
        {"a name typed over the chosen photo's, spaces filtered", GDK_Down, "Lake at dawn", "Lake_at_dawn", "b.png",
         "Lake_at_dawn.png"},
        // a, c, d with c chosen: a comes up. Even the first key is filtered, and never lost.
        {"a space typed first", GDK_Up, " x", "_x", "a.png", "_x.png"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.what);
        window.lista.grab_focus();
        key_through_display(window, c.move);
        look();
        const int chosen = window.renamer.photo_list().ItemIndex();
        ASSERT_EQ(window.renamer.photo_list().get(chosen), folder / c.renamed_from);
        for (const char typed : c.keys)
            key_through_display(window, gdk_unicode_to_keyval(static_cast<guchar>(typed)),
                                g_ascii_isupper(typed) ? GDK_SHIFT_MASK : 0);
        EXPECT_TRUE(run_until([&] { return window.nome.get_text() == c.name; })) << window.nome.get_text();
        EXPECT_TRUE(window.nome.is_focus());
        // No search in the list took the keys: the photo chosen is still the one chosen.
        EXPECT_EQ(window.renamer.photo_list().ItemIndex(), chosen);
        EXPECT_EQ(shown_photo(), folder / c.renamed_from);

        key_through_display(window, GDK_Return);
        EXPECT_TRUE(run_until([&] { return folder.contents().count(c.renamed_to) == 1; }));
        EXPECT_EQ(folder.contents().count(c.renamed_from), 0u);
    }
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{paths[2], paths[3]}));
    EXPECT_TRUE(window.boxes.empty());
}

// However work starts, the first photo comes up ready for a name: typing, without a click or Ctrl+A,
// replaces its whole name, and Enter renames it to exactly that.
TEST_F(MainWindowTest, EveryWayOfStartingIsReadyToTypeAtOnce) {
    struct Way {
        const char* what;
        std::function<void(const std::vector<std::string>&)> start;
    };
    const Way ways[] = {
        {"the command line, or Open With", [&](const std::vector<std::string>& p) { ui::open_paths(window, p); }},
        {"a drop",
         [&](const std::vector<std::string>& p) {
             window.FormDropFiles({Glib::filename_to_uri(p[0]), Glib::filename_to_uri(p[1])});
         }},
        {"Add images",
         [&](const std::vector<std::string>& p) {
             window.dialog_answers.push_back(p);
             window.MenuItem13Click();
         }},
        {"Load list",
         [&](const std::vector<std::string>& p) {
             window.dialog_answers.push_back({folder.write("list.txt", p[0] + "\n" + p[1] + "\n")});
             window.MenuItem16Click();
         }},
    };
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const std::string first = photo("IMG_04" + std::to_string(++n) + ".png");
        const std::string second = photo("next" + std::to_string(n) + ".png");
        // The focus elsewhere, as a user may have left it.
        window.txtPrefixo.grab_focus();
        way.start({first, second});
        look();
        for (const char typed : std::string("Lake at dawn"))
            key_through_display(window, gdk_unicode_to_keyval(static_cast<guchar>(typed)),
                                g_ascii_isupper(typed) ? GDK_SHIFT_MASK : 0);
        EXPECT_TRUE(run_until([&] { return window.nome.get_text() == "Lake_at_dawn"; })) << window.nome.get_text();
        key_through_display(window, GDK_Return);
        EXPECT_TRUE(run_until([&] { return folder.contents().count("Lake_at_dawn.png") == 1; }));
        EXPECT_EQ(folder.contents().count(Glib::path_get_basename(first)), 0u);
        ::unlink((folder / "Lake_at_dawn.png").c_str());
        core::RenamerProbe::list(window.renamer).clear();
    }
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(MainWindowTest, DeleteInTheListTakesTheEntryOffAndNeverTheFile) {
    const std::vector<std::string> paths = {photo("a.png"), photo("b.png"), photo("c.png")};
    window.renamer.add_images(paths);
    look();
    window.lista.grab_focus();
    key_through_display(window, GDK_Down);
    EXPECT_TRUE(run_until([&] { return window.renamer.photo_list().ItemIndex() == 1; }));
    key_through_display(window, GDK_Delete);
    EXPECT_TRUE(run_until([&] { return window.renamer.photo_list().count() == 2; }));
    EXPECT_EQ(window.renamer.photo_list().entries(), (std::vector<std::string>{paths[0], paths[2]}));
    EXPECT_EQ(shown_photo(), paths[2]);
    EXPECT_TRUE(name_all_selected());
    EXPECT_EQ(folder.contents().count("b.png"), 1u);
    expect_list_mirrors_core();
    // In the name field, Delete deletes a letter, as anywhere else.
    press_key(window.nome, GDK_End);
    press_key(window.nome, GDK_BackSpace);
    press_key(window.nome, GDK_Home);
    press_key(window.nome, GDK_Delete);
    EXPECT_EQ(window.nome.get_text(), "");
    EXPECT_EQ(window.renamer.photo_list().count(), 2);
}
