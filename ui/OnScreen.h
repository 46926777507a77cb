// SPDX-License-Identifier: GPL-3.0-or-later
// Work that must wait until a window is on screen.
#pragma once

#include <gtkmm/widget.h>

namespace ui {

// Runs `then` once, from the main loop right after the window is first mapped, so that the window is
// painted behind any box it brings up and the box has a window to stand on.
void once_on_screen(Gtk::Widget& window, const sigc::slot<void>& then);

// Runs `then` once, from the main loop when it is idle after the window was first painted: for what
// the first paint need not wait for.
void once_painted(Gtk::Widget& window, const sigc::slot<void>& then);

}  // namespace ui
