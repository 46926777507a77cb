// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnScreen.h"

#include <glibmm/main.h>

#include <memory>

namespace ui {

namespace {

// Runs `then` from the main loop when it is next idle after the signal's first emission.
template <typename Event>
void idle_after_first(Glib::SignalProxy1<bool, Event*> signal, const sigc::slot<void>& then, bool after) {
    auto connection = std::make_shared<sigc::connection>();
    *connection = signal.connect(
        [connection, then](Event*) {
            connection->disconnect();
            Glib::signal_idle().connect_once(then);
            return false;
        },
        after);
}

}  // namespace

void once_on_screen(Gtk::Widget& window, const sigc::slot<void>& then) {
    // After the mapping is done with.
    idle_after_first(window.signal_map_event(), then, false);
}

void once_painted(Gtk::Widget& window, const sigc::slot<void>& then) {
    idle_after_first(window.signal_expose_event(), then, true);
}

}  // namespace ui
