// SPDX-License-Identifier: GPL-3.0-or-later
// The web pages the program links to, fixed when it is built.
#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace ui {

extern const char kHelpAddress[];
extern const char kHomeAddress[];
extern const char kPartnerAddress[];
extern const char kPartnerName[];

// Hands the address to the desktop's default web browser, without a shell, and returns at once;
// throws std::runtime_error, saying which address, when the desktop has nothing to open it with.
void open_web_address(Gtk::Widget& from, const std::string& address);

}  // namespace ui
