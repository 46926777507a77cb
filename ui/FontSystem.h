// SPDX-License-Identifier: GPL-3.0-or-later
// The font system, started before the toolkit.
#pragma once

namespace ui {

// Has the font system read its configuration beside the main thread while the toolkit starts, so
// that the window's first text waits less for it. Call once, before Gtk::Main.
void start_font_system();

}  // namespace ui
