// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "ui/UnitSobre.h"

namespace {

// What the About window looked like while it was up, seen from inside its nested main loop.
struct Showing {
    bool visible = false;
    bool modal = false;
    std::string title;
    std::string name_and_version;
};

// Asks the window to close the way the window manager's close button does: a delete event.
void send_close(Gtk::Window& window) {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// A key pressed on the window, as the keyboard delivers it.
void send_key_press(Gtk::Window& window, guint keyval) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.string = g_strdup("");
    GdkKeymapKey* keys = nullptr;
    gint n_keys = 0;
    if (gdk_keymap_get_entries_for_keyval(nullptr, keyval, &keys, &n_keys) && n_keys > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// Shows the window modally; once its loop runs, records what is on screen and closes it.
// Returns only because ShowModal returned.
Showing show_and_close(TFormSobre& about, Gtk::Window& parent, const std::string& caption, const std::string& line) {
    Showing seen;
    Glib::signal_idle().connect_once([&] {
        seen = {about.is_visible(), about.get_modal(), about.get_title(), about.lblNomeVer.get_text()};
        send_close(about);
    });
    about.ShowModal(parent, caption, line);
    return seen;
}

}  // namespace

TEST(About, StartsHiddenWithTheDesignCaption) {
    TFormSobre about;
    EXPECT_FALSE(about.is_visible());
    EXPECT_EQ(about.get_title(), "*");
    EXPECT_EQ(about.lblNomeVer.get_text(), "*");
}

// The window is reused: every showing takes the caption and line given then, and closing hides it
// without destroying it, so ShowModal returns and the next showing works the same way.
TEST(About, EachShowingTakesItsCaptionAndClosingOnlyHides) {
    Gtk::Window main_window;
    main_window.show();
    TFormSobre about;
    const std::vector<std::pair<std::string, std::string>> showings = {
        {"Dax Photo Zazoruv", "Dax Photo Zazoruv 1.0"},
        {"Another caption", "Dax Photo Zazoruv 1.1"},
    };
    for (const auto& [caption, line] : showings) {
        SCOPED_TRACE(caption);
        const Showing seen = show_and_close(about, main_window, caption, line);
        EXPECT_TRUE(seen.visible);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.title, caption);
        EXPECT_EQ(seen.name_and_version, line);
        EXPECT_FALSE(about.is_visible());
        EXPECT_EQ(about.get_transient_for(), &main_window);
    }
}

// The window has no button: Escape closes it as the close button does, and other keys leave it up.
TEST(About, EscapeClosesIt) {
    Gtk::Window main_window;
    main_window.show();
    TFormSobre about;
    bool up_after_other_keys = false;
    bool closed_by_escape = false;
    Glib::signal_idle().connect_once([&] {
        for (guint key : {GDK_KEY_a, GDK_KEY_Return, GDK_KEY_space, GDK_KEY_Tab}) send_key_press(about, key);
        up_after_other_keys = about.is_visible();
        send_key_press(about, GDK_KEY_Escape);
        closed_by_escape = !about.is_visible();
        // Ends the showing either way, so that a failure does not hang the test.
        if (about.is_visible()) send_close(about);
    });
    about.ShowModal(main_window, "Dax Photo Zazoruv", "Dax Photo Zazoruv 1.0");
    EXPECT_TRUE(up_after_other_keys);
    EXPECT_TRUE(closed_by_escape);
    EXPECT_FALSE(about.is_visible());
}

TEST(About, HasAFixedClientAreaAndCannotBeResized) {
    Gtk::Window main_window;
    TFormSobre about;
    Gtk::Allocation client;
    Glib::signal_idle().connect_once([&] {
        client = about.get_child()->get_allocation();
        send_close(about);
    });
    about.ShowModal(main_window, "Dax Photo Zazoruv", "Dax Photo Zazoruv 1.0");
    EXPECT_EQ(client.get_width(), 547);
    EXPECT_EQ(client.get_height(), 636);
    EXPECT_FALSE(about.get_resizable());
    EXPECT_EQ(about.get_type_hint(), Gdk::WINDOW_TYPE_HINT_DIALOG);
}

// Each label sits where it was drawn, with the width it was drawn with, and shows its whole text:
// "Made in Brazil" centred at the right edge, read right to left; where the font makes it wider than
// its 90 pixels, it widens evenly about the same centre.
TEST(About, LabelsKeepTheirPlacesAndShowTheirWholeText) {
    Gtk::Window main_window;
    TFormSobre about;
    struct Seen {
        Gtk::Allocation area;
        int text_width = 0;
    };
    std::vector<Seen> seen;
    Glib::signal_idle().connect_once([&] {
        for (Gtk::Widget* label :
             {static_cast<Gtk::Widget*>(&about.lblNomeVer), static_cast<Gtk::Widget*>(&about.Label1),
              static_cast<Gtk::Widget*>(&about.m_link), static_cast<Gtk::Widget*>(&about.Label3)}) {
            Gtk::Label* text = dynamic_cast<Gtk::Label*>(label);
            if (!text) text = &about.Label2;
            int width = 0, height = 0;
            text->get_layout()->get_pixel_size(width, height);
            seen.push_back({label->get_allocation(), width});
        }
        send_close(about);
    });
    about.ShowModal(main_window, "Dax Photo Zazoruv",
                    "Dax Photo Zazoruv Version 1.0/CDN 3748-10 (Metr\u00f4 Bel\u00e9m - Cidade L\u00edder)");
    ASSERT_EQ(seen.size(), 4u);
    struct Expected {
        const char* label;
        int left, top, width;  // width -1: as wide as its text
    };
    const Expected expected[] = {{"lblNomeVer", 16, 548, -1}, {"Label1", 16, 576, 417}, {"Label2", 16, 600, 155}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(seen[i].area.get_x(), expected[i].left);
        EXPECT_EQ(seen[i].area.get_y(), expected[i].top);
        if (expected[i].width > 0) {
            EXPECT_EQ(seen[i].area.get_width(), expected[i].width);
        }
        EXPECT_LE(seen[i].text_width, seen[i].area.get_width());
        EXPECT_LE(seen[i].area.get_x() + seen[i].area.get_width(), 547);
    }
    const Gtk::Allocation label3 = seen[3].area;
    EXPECT_EQ(label3.get_y(), 600);
    EXPECT_EQ(label3.get_width(), std::max(90, seen[3].text_width + seen[3].text_width % 2));
    EXPECT_EQ(label3.get_x() * 2 + label3.get_width(), 438 * 2 + 90);  // centred where it was drawn
    EXPECT_LE(label3.get_x() + label3.get_width(), 547);
    EXPECT_EQ(about.Label3.get_justify(), Gtk::JUSTIFY_CENTER);
    EXPECT_EQ(about.Label3.get_direction(), Gtk::TEXT_DIR_RTL);
    float x_align = 0, y_align = 0;
    about.Label3.get_alignment(x_align, y_align);
    EXPECT_FLOAT_EQ(x_align, 0.5f);
}
