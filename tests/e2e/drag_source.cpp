// SPDX-License-Identifier: GPL-3.0-or-later
// A window to drag files from, as a file manager offers them: the addresses given on the command line,
// as a URI list, for a copy or a move. It stands at the top left of the screen and tells on its standard
// output how the drag goes, a line at a time, so that a test can wait for each step: "begun";
// "accepted" or "refused" each time the window under the pointer answers; then "dropped copy",
// "dropped move" or "failed". It ends when the drag is over.
#include <gtkmm.h>
// Xlib's macros clash with the C++ wrappers' names: it comes last.
#include <gdk/gdkx.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// The answers of the window under the pointer come as XdndStatus messages, which no signal passes on.
GdkFilterReturn tell_answers(GdkXEvent* native, GdkEvent* /*event*/, gpointer /*data*/) {
    const auto* event = static_cast<XEvent*>(native);
    static const Atom status = gdk_x11_get_xatom_by_name("XdndStatus");
    if (event->type == ClientMessage && event->xclient.message_type == status)
        std::cout << ((event->xclient.data.l[1] & 1) != 0 ? "accepted" : "refused") << std::endl;
    return GDK_FILTER_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    const std::vector<Glib::ustring> uris(argv + 1, argv + argc);

    Gtk::Window window;
    window.set_title("Drag source");
    window.set_default_size(200, 200);
    window.move(0, 0);
    Gtk::EventBox handle;
    Gtk::Label label("Drag me");
    handle.add(label);
    window.add(handle);

    handle.drag_source_set(std::vector<Gtk::TargetEntry>{Gtk::TargetEntry("text/uri-list")}, Gdk::BUTTON1_MASK,
                           Gdk::ACTION_COPY | Gdk::ACTION_MOVE);
    handle.signal_drag_data_get().connect(
        [&](const Glib::RefPtr<Gdk::DragContext>&, Gtk::SelectionData& data, guint, guint) { data.set_uris(uris); });

    gdk_window_add_filter(nullptr, tell_answers, nullptr);
    handle.signal_drag_begin().connect(
        [](const Glib::RefPtr<Gdk::DragContext>&) { std::cout << "begun" << std::endl; });
    bool failed = false;
    handle.signal_drag_failed().connect([&](const Glib::RefPtr<Gdk::DragContext>&, Gtk::DragResult) {
        failed = true;
        return false;
    });
    handle.signal_drag_end().connect([&](const Glib::RefPtr<Gdk::DragContext>& context) {
        if (failed)
            std::cout << "failed" << std::endl;
        else
            std::cout << "dropped " << (context->get_action() == Gdk::ACTION_MOVE ? "move" : "copy") << std::endl;
        Gtk::Main::quit();
    });

    window.show_all();
    Gtk::Main::run();
    return 0;
}
