// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <sys/stat.h>

#include <string>

#include "tests/kit/TempFolder.h"
#include "core/Renamer.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"

namespace {

Gtk::Label* label_showing(Gtk::Widget& widget, const Glib::ustring& text) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_text() == text) return label;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Label* found = label_showing(*child, text)) return found;
    return nullptr;
}

struct Seen {
    bool shown = false;
    int box_width = 0;
    Gtk::Allocation label;
    int text_width = 0, text_height = 0;
};

// Opens the real box and, once it is on screen, measures its text against the room it was given.
Seen show_box(Gtk::Window& parent, const std::string& text, const std::string& caption) {
    Seen seen;
    sigc::connection watch = Glib::signal_timeout().connect(
        [&] {
            for (Gtk::Window* shown : Gtk::Window::list_toplevels()) {
                auto* box = dynamic_cast<Gtk::MessageDialog*>(shown);
                if (!box || !box->get_mapped()) continue;
                Gtk::Label* label = label_showing(*box, text);
                if (!label) continue;
                seen.shown = true;
                seen.box_width = box->get_allocation().get_width();
                seen.label = label->get_allocation();
                label->get_layout()->get_pixel_size(seen.text_width, seen.text_height);
                box->response(Gtk::RESPONSE_OK);
                return false;
            }
            return true;
        },
        10);
    ui::run_message_box(parent, text, caption, true);
    watch.disconnect();
    return seen;
}

}  // namespace

// A box shows its whole text, wrapped, inside its own border: long texts are never cut at the edge.
TEST(MessageBox, HoldsItsWholeTextInsideTheBox) {
    const std::string long_path = "/media/card/DCIM/" + std::string(20, 'x') + "/holidays in the mountains 2026/" +
                                  "a photo with a rather long name from a phone.jpg";
    struct Case {
        const char* what;
        std::string text, caption;
    };
    const Case cases[] = {
        {"rename error", core::kRenameErrorText, core::kRenameErrorCaption},
        {"long path", "Error interpreting JPEG image file (Not a JPEG file: starts with 0x3c 0x21) in " + long_path,
         "Ops..."},
        {"short text", "Done:)", "Dax Photo Zazoruv"},
    };
    Gtk::Window parent;
    parent.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen seen = show_box(parent, c.text, c.caption);
        ASSERT_TRUE(seen.shown);
        EXPECT_LE(seen.text_width, seen.label.get_width());
        EXPECT_LE(seen.text_height, seen.label.get_height());
        EXPECT_LE(seen.label.get_x() + seen.label.get_width(), seen.box_width);
        // Never so narrow that the caption cannot be read.
        EXPECT_GE(seen.box_width, 300);
    }
}

namespace {

Gtk::Widget* widget_of_type(Gtk::Widget& widget, const char* type_name) {
    if (g_strcmp0(G_OBJECT_TYPE_NAME(widget.gobj()), type_name) == 0) return &widget;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* found = widget_of_type(*child, type_name)) return found;
    return nullptr;
}

}  // namespace

// A list is loaded only from a file that exists: a typed name of a missing file keeps the dialog up,
// with a box that names it, and the next good name closes it.
TEST(LoadListDialog, StaysOpenOnANameThatDoesNotExist) {
    TempFolder folder;
    const std::string existing = folder.write("list.txt", "/p/a.jpg\n");
    const std::string missing = folder.path() + "missing.txt";

    Gtk::FileChooserDialog dialog("Load list", Gtk::FILE_CHOOSER_ACTION_OPEN);
    dialog.add_button(Gtk::Stock::CANCEL, Gtk::RESPONSE_CANCEL);
    dialog.add_button(Gtk::Stock::OPEN, Gtk::RESPONSE_OK);
    ui::accept_only_existing_files(dialog);
    // The dialog opens on a folder without files, as it does the first time, in the home folder:
    // a file listed there would be the chosen one whatever the user typed.
    const std::string empty_folder = folder.path() + "empty";
    ::mkdir(empty_folder.c_str(), 0700);
    dialog.set_current_folder(empty_folder);

    // What the user does: types the name into the dialog's location field and presses Open.
    auto type_and_open = [&](const std::string& path) {
        g_signal_emit_by_name(widget_of_type(dialog, "GtkFileChooserDefault")->gobj(), "location-popup", "");
        auto* entry = dynamic_cast<Gtk::Entry*>(widget_of_type(dialog, "GtkFileChooserEntry"));
        entry->set_text(path);
        entry->grab_focus();
        // From a source of its own: the watcher below must keep running inside the box's loop.
        Glib::signal_idle().connect_once([&] { dialog.response(Gtk::RESPONSE_OK); });
    };
    std::string box_text;
    bool open_after_refusal = false;
    // The dialog looks at a typed name in the background before it answers, so each step waits for
    // what the user would see: the box about the missing file, then the dialog still open.
    enum class Step { Start, Refusing, Accepting } step = Step::Start;
    sigc::connection watch = Glib::signal_timeout().connect(
        [&] {
            if (step == Step::Start && dialog.get_mapped()) {
                step = Step::Refusing;
                type_and_open(missing);
            } else if (step == Step::Refusing) {
                for (Gtk::Window* shown : Gtk::Window::list_toplevels())
                    if (auto* box = dynamic_cast<Gtk::MessageDialog*>(shown); box && box->get_mapped()) {
                        box_text = box->property_text().get_value();
                        box->response(Gtk::RESPONSE_OK);
                    }
                if (box_text.empty()) return true;
                open_after_refusal = dialog.get_mapped();
                step = Step::Accepting;
                type_and_open(existing);
                return false;
            }
            return true;
        },
        10);
    const int response = dialog.run();
    watch.disconnect();

    EXPECT_EQ(response, Gtk::RESPONSE_OK);
    EXPECT_TRUE(open_after_refusal);
    EXPECT_NE(box_text.find(missing), std::string::npos) << box_text;
    EXPECT_EQ(dialog.get_filename(), existing);
}
