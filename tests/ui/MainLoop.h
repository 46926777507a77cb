// Running the main loop in a test until something has happened, never on a fixed delay.
#pragma once

#include <gtkmm.h>

#include <functional>

// Runs the main loop until done() holds; false if it still does not after a minute, which leaves room
// for a loaded machine. The loop sleeps until an event comes, such as a worker's picture.
inline bool run_until(const std::function<bool()>& done) {
    bool gave_up = false;
    sigc::connection limit = Glib::signal_timeout().connect(
        [&] {
            gave_up = true;
            return false;
        },
        60000);
    while (!done() && !gave_up) Gtk::Main::iteration(true);
    if (!gave_up) limit.disconnect();
    return done();
}
