// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up baseline: a gtkmm program linked with gtkmm alone that shows an empty window, or one
// with a single label (the least a window showing any text needs: the font system started and one
// line laid out and drawn), and prints the steady clock in milliseconds at its first paint.
//
// Usage: plain_window empty|label
#include <gtkmm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool with_label = argc == 2 && std::strcmp(argv[1], "label") == 0;
    Gtk::Main kit(nullptr, nullptr);
    Gtk::Window window;
    window.set_default_size(883, 590);
    Gtk::Label label("Prefix:");
    if (with_label) window.add(label);
    window.show_all_children();
    window.signal_expose_event().connect(
        [](GdkEventExpose*) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("%.3f\n", std::chrono::duration<double, std::milli>(now).count());
            std::fflush(stdout);
            std::_Exit(0);
            return false;
        },
        true);
    window.show();
    Gtk::Main::run(window);
    return 1;
}
