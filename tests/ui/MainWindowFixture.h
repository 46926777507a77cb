// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window on the virtual display, with its boxes and file dialogs answered by the test.
#pragma once

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/PosixFileSystem.h"
#include "tests/kit/MainLoop.h"
#include "tests/kit/PictureViewProbe.h"
#include "tests/kit/TempFolder.h"
#include "ui/FailureReport.h"
#include "ui/UnitPrinc.h"

// Records message boxes instead of running them, and answers file dialogs from a queue
// (an empty answer, or none left, is a cancelled dialog).
class TestWindow : public TfrmDaxRenomeia {
public:
    using TfrmDaxRenomeia::m_list_column;
    using TfrmDaxRenomeia::m_lista_scroll;
    using TfrmDaxRenomeia::m_next_photo_item;
    using TfrmDaxRenomeia::m_previous_photo_item;
    using TfrmDaxRenomeia::m_quit_item;
    using TfrmDaxRenomeia::m_redo_rename_item;
    using TfrmDaxRenomeia::m_status;
    using TfrmDaxRenomeia::m_suggest_item;
    using TfrmDaxRenomeia::m_undo_rename_item;
    using TfrmDaxRenomeia::TfrmDaxRenomeia;
    Gtk::FileChooserDialog& abreMulti() { return m_dialogs.abreMulti(); }
    Gtk::FileChooserDialog& abre() { return m_dialogs.abre(); }
    Gtk::FileChooserDialog& salva() { return m_dialogs.salva(); }

    struct Box {
        std::string text, caption;
        int flags;
    };
    kit::PictureViewProbe probe{img};
    std::vector<Box> boxes;
    std::deque<std::vector<std::string>> dialog_answers;
    std::vector<Gtk::FileChooserDialog*> dialogs_run;
    bool real_file_dialogs = false;  // run the dialogs themselves, for the test to work them
    std::deque<bool> yes_no_answers;
    std::vector<std::string> questions;

    void message_box(const std::string& text, const std::string& caption, int flags) override {
        boxes.push_back({text, caption, flags});
    }

protected:
    std::vector<std::string> run_file_dialog(Gtk::FileChooserDialog& dialog) override {
        dialogs_run.push_back(&dialog);
        if (real_file_dialogs) return TfrmDaxRenomeia::run_file_dialog(dialog);
        if (dialog_answers.empty()) return {};
        auto answer = dialog_answers.front();
        dialog_answers.pop_front();
        return answer;
    }
    bool ask_yes_no(const std::string& question) override {
        questions.push_back(question);
        const bool answer = !yes_no_answers.empty() && yes_no_answers.front();
        if (!yes_no_answers.empty()) yes_no_answers.pop_front();
        return answer;
    }
};

using kit::pump;
using kit::run_until;

// One key event as the keyboard delivers it: to the focused widget of the window.
inline void send_key(Gtk::Widget& focused, guint keyval, GdkEventType type, guint state = 0) {
    // Taking the focus anew would select an entry's whole text.
    if (!focused.is_focus()) focused.grab_focus();
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(focused.get_toplevel()->get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.string = g_strdup("");
    GdkKeymapKey* keys = nullptr;
    gint n_keys = 0;
    if (gdk_keymap_get_entries_for_keyval(nullptr, keyval, &keys, &n_keys) && n_keys > 0) {
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        event->key.group = static_cast<guint8>(keys[0].group);
    }
    g_free(keys);
    gtk_main_do_event(event);
    gdk_event_free(event);
    pump();
}

// A key pressed and released.
inline void press_key(Gtk::Widget& focused, guint keyval, guint state = 0) {
    send_key(focused, keyval, GDK_KEY_PRESS, state);
    send_key(focused, keyval, GDK_KEY_RELEASE, state);
}

inline void type_text(Gtk::Widget& focused, const std::string& text) {
    for (char c : text) press_key(focused, gdk_unicode_to_keyval(static_cast<guchar>(c)));
}

// A key pressed and released through the display server, as the keyboard sends it, to the window's
// focused widget.
inline void key_through_display(Gtk::Window& window, guint keyval, guint state = 0) {
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
        gdk_test_simulate_key(window.get_window()->gobj(), -1, -1, keyval, GdkModifierType(state), type);
}

// The first widget of the GTK type inside widget, internal children included; null when none.
inline GtkWidget* widget_of_type(GtkWidget* widget, const char* type_name) {
    if (g_strcmp0(G_OBJECT_TYPE_NAME(widget), type_name) == 0) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    std::pair<const char*, GtkWidget*> search{type_name, nullptr};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto* wanted = static_cast<std::pair<const char*, GtkWidget*>*>(data);
            if (!wanted->second) wanted->second = widget_of_type(child, wanted->first);
        },
        &search);
    return search.second;
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : report(ui::install_failure_report(window)) {
        window.show();
        pump();
    }
    ~MainWindowTest() override { report.disconnect(); }

    // A small real picture in the temporary folder; the type follows the extension (png or jpeg).
    std::string photo(const std::string& name, guint32 colour = 0x3366ccff) {
        std::string path = folder / name;
        auto pixels = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 40, 30);
        pixels->fill(colour);
        const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
        pixels->save(path, png ? "png" : "jpeg");
        return path;
    }

    // The list box shows exactly the core's list and selection.
    void expect_list_mirrors_core() {
        const core::PhotoList& list = window.renamer.photo_list();
        ASSERT_EQ(window.lista.row_count(), list.count());
        for (int i = 0; i < list.count(); ++i) EXPECT_EQ(window.lista.row_text(i), list.get(i)) << "row " << i;
        EXPECT_EQ(window.lista.selected_row(), list.ItemIndex());
    }

    // Waits, as a user looks at the screen, until the photo asked for is on screen or has failed to read.
    void look() {
        EXPECT_TRUE(run_until([&] { return window.probe.waiting_path().empty(); }));
        pump();
    }

    // The photo on screen, once its picture has come.
    std::string shown_photo() {
        look();
        return window.probe.shown_path();
    }

    // Whether the name field's whole text is selected.
    bool name_all_selected() {
        int start = 0, end = 0;
        return window.nome.get_selection_bounds(start, end) && start == 0 &&
               end == static_cast<int>(window.nome.get_text().size());
    }

    TempFolder folder;
    core::PosixFileSystem file_system;
    TestWindow window{file_system};
    sigc::connection report;
};
