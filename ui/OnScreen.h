// Work that must wait until a window is on screen.
#pragma once

#include <gtkmm/widget.h>

namespace ui {

// Runs `then` once, from the main loop right after the window is first mapped, so that the window is
// painted behind any box it brings up and the box has a window to stand on.
void once_on_screen(Gtk::Widget& window, const sigc::slot<void>& then);

}  // namespace ui
