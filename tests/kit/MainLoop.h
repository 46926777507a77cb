// SPDX-License-Identifier: GPL-3.0-or-later
// Running the main loop in a test or a benchmark until something has happened, never on a fixed delay.
#pragma once

#include <gtkmm.h>

#include <functional>

namespace kit {

// Runs the main loop until done() holds; false if it still does not after timeout_ms, a minute by
// default, which leaves room for a loaded machine. The loop sleeps until an event comes, such as a
// worker's picture, so whatever is measured has the processor to itself.
inline bool run_until(const std::function<bool()>& done, unsigned timeout_ms = 60000) {
    bool gave_up = false;
    sigc::connection limit = Glib::signal_timeout().connect(
        [&] {
            gave_up = true;
            return false;
        },
        timeout_ms);
    while (!done() && !gave_up) Gtk::Main::iteration(true);
    if (!gave_up) limit.disconnect();
    return done();
}

// Handles every pending event and paint, and what the display server sends back for them, so that
// the window is on screen and ready for the next step.
inline void pump() {
    do {
        while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
        gdk_window_process_all_updates();
        gdk_display_sync(gdk_display_get_default());
    } while (Gtk::Main::events_pending());
}

}  // namespace kit
