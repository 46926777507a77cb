// SPDX-License-Identifier: GPL-3.0-or-later
// The program's message box: a text, a caption, an OK button and an icon or none.
#pragma once

#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

#include <string>

namespace ui {

// Builds the box over parent: as wide as its wrapped text needs, never so narrow that the caption
// cannot be read in the title bar, and never wider or taller than the screen's work area, less a
// margin. Texts are made valid UTF-8 first.
void set_up_message_box(Gtk::MessageDialog& box, const std::string& caption);

// Shows a modal box with an OK button and returns once it is answered; error_icon picks the icon.
void run_message_box(Gtk::Window& parent, const std::string& text, const std::string& caption, bool error_icon);

// Asks a yes-or-no question in a modal box over parent, with parent's title; true for Yes.
bool ask_yes_no(Gtk::Window& parent, const std::string& question);

}  // namespace ui
