#include <gtest/gtest.h>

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
