#include "OnScreen.h"

#include <glibmm/main.h>

#include <memory>

namespace ui {

void once_on_screen(Gtk::Widget& window, const sigc::slot<void>& then) {
    auto mapped = std::make_shared<sigc::connection>();
    *mapped = window.signal_map_event().connect(
        [mapped, then](GdkEventAny*) {
            mapped->disconnect();
            // After the mapping is done with.
            Glib::signal_idle().connect_once(then);
            return false;
        },
        false);
}

void once_painted(Gtk::Widget& window, const sigc::slot<void>& then) {
    auto painted = std::make_shared<sigc::connection>();
    *painted = window.signal_expose_event().connect(
        [painted, then](GdkEventExpose*) {
            painted->disconnect();
            Glib::signal_idle().connect_once(then);
            return false;
        },
        true);
}

}  // namespace ui
