// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/kit/RefusedThenOpened.h"
#include "tests/kit/TempFolder.h"
#include "core/Renamer.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"

namespace {

struct Seen {
    bool shown = false;
    int box_width = 0, box_height = 0;
    int box_left = 0, box_top = 0;  // on the screen
    Gtk::Allocation label;
    int text_width = 0, text_height = 0;
    std::string shown_text;
    Gtk::Allocation ok_button;
};

// Opens the real box and, once it is on screen, measures its text against the room it was given.
Seen show_box(Gtk::Window& parent, const std::string& text, const std::string& caption) {
    Seen seen;
    sigc::connection watch = Glib::signal_timeout().connect(
        [&] {
            for (Gtk::Window* shown : Gtk::Window::list_toplevels()) {
                auto* box = dynamic_cast<Gtk::MessageDialog*>(shown);
                if (!box || !box->get_mapped()) continue;
                const std::vector<Gtk::Widget*> labels = box->get_message_area()->get_children();
                auto* label = labels.empty() ? nullptr : dynamic_cast<Gtk::Label*>(labels.front());
                if (!label) continue;
                seen.shown = true;
                seen.box_width = box->get_allocation().get_width();
                seen.box_height = box->get_allocation().get_height();
                box->get_window()->get_origin(seen.box_left, seen.box_top);
                seen.label = label->get_allocation();
                seen.shown_text = label->get_text();
                label->get_layout()->get_pixel_size(seen.text_width, seen.text_height);
                if (Gtk::Widget* ok = box->get_widget_for_response(Gtk::RESPONSE_OK))
                    seen.ok_button = ok->get_allocation();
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

// The virtual display's one screen.
Gdk::Rectangle screen_area() {
    return Gdk::Rectangle(0, 0, Gdk::Screen::get_default()->get_width(), Gdk::Screen::get_default()->get_height());
}

// Sets the work area a window manager would announce for one scope: the screen less its panels.
class ScopedWorkArea {
public:
    explicit ScopedWorkArea(const Gdk::Rectangle& area) {
        const long values[] = {area.get_x(), area.get_y(), area.get_width(), area.get_height()};
        gdk_property_change(root(), atom(), gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                            reinterpret_cast<const guchar*>(values), 4);
        gdk_display_sync(gdk_display_get_default());
    }
    ~ScopedWorkArea() {
        gdk_property_delete(root(), atom());
        gdk_display_sync(gdk_display_get_default());
    }
    ScopedWorkArea(const ScopedWorkArea&) = delete;
    ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;

private:
    static GdkWindow* root() { return gdk_get_default_root_window(); }
    static GdkAtom atom() { return gdk_atom_intern_static_string("_NET_WORKAREA"); }
};

}  // namespace

// A file name of 240 letters has nowhere to break, and a list line may hold a path of 100 KB: the box
// still lies within the screen's work area, less a margin, with its OK button on screen, and its
// text wraps between letters. A text too long for the screen's height shows its start and its end.
TEST(MessageBox, StaysWithinTheWorkArea) {
    const std::string folder = "/home/ana/Fotos/";
    const std::string long_name = std::string(240, 'a') + ".jpg";
    const std::string huge_path = "/" + std::string(100 * 1024, 'b') + "/last.jpg";
    struct Case {
        const char* what;
        std::string text;
        Gdk::Rectangle work_area;  // as the window manager announces it; empty: none announced
    };
    const Case cases[] = {
        {"240-letter name",
         "Failed to open file \u201C" + folder + long_name + "\u201D: No such file or directory",
         {}},
        {"240-letter name, narrow work area", "Cannot read " + folder + long_name, {300, 0, 400, 1100}},
        {"path of 100 KB", "Failed to open file \u201C" + huge_path + "\u201D: File name too long", {}},
        {"path of 100 KB, low work area",
         "Failed to open file \u201C" + huge_path + "\u201D: File name too long",
         {0, 100, 1600, 500}},
    };
    Gtk::Window parent;
    parent.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ScopedWorkArea> announced;
        if (c.work_area.get_width() > 0) announced.emplace(c.work_area);
        const Gdk::Rectangle area = c.work_area.get_width() > 0 ? c.work_area : screen_area();
        const Seen seen = show_box(parent, c.text, "Ops...");
        ASSERT_TRUE(seen.shown);
        EXPECT_LE(seen.box_width, area.get_width() - 2 * 24);
        EXPECT_LE(seen.box_height, area.get_height() - 2 * 24);
        // On the screen, OK included.
        EXPECT_GE(seen.box_left, 0);
        EXPECT_GE(seen.box_top, 0);
        EXPECT_LE(seen.box_left + seen.box_width, screen_area().get_width());
        EXPECT_LE(seen.box_top + seen.box_height, screen_area().get_height());
        EXPECT_GT(seen.ok_button.get_width(), 0);
        EXPECT_LE(seen.ok_button.get_x() + seen.ok_button.get_width(), seen.box_width);
        EXPECT_LE(seen.ok_button.get_y() + seen.ok_button.get_height(), seen.box_height);
        // The text shown lies whole inside its label: nothing cut off at the box's edge.
        EXPECT_LE(seen.text_width, seen.label.get_width());
        EXPECT_LE(seen.text_height, seen.label.get_height());
        EXPECT_LE(seen.label.get_x() + seen.label.get_width(), seen.box_width);
        if (c.text.size() < 1000) {
            EXPECT_EQ(seen.shown_text, c.text);
        } else {
            EXPECT_TRUE(seen.shown_text.starts_with("Failed to open file \u201C/bbb")) << seen.shown_text.substr(0, 40);
            EXPECT_TRUE(seen.shown_text.ends_with("/last.jpg\u201D: File name too long"));
            EXPECT_NE(seen.shown_text.find("\u2026"), std::string::npos);
        }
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
    const kit::RefusedThenOpened user(dialog, type_and_open, missing, existing);
    const int response = dialog.run();

    EXPECT_EQ(response, Gtk::RESPONSE_OK);
    EXPECT_TRUE(user.open_after_refusal());
    EXPECT_NE(user.box_text().find(missing), std::string::npos) << user.box_text();
    EXPECT_EQ(dialog.get_filename(), existing);
}
