// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures built into the program.
#pragma once

#include <gdkmm/pixbuf.h>
#include <glibmm/bytes.h>

#include <string>
#include <vector>

namespace ui {

// A built-in picture by file name ("instructions.png", "icon-512.png", …), at its own size or
// scaled to fit width × height keeping its aspect ratio. Where the build made a copy for the
// language the program's texts are shown in, that copy: the instruction picture in Portuguese.
Glib::RefPtr<Gdk::Pixbuf> load_resource_pixbuf(const std::string& name, int width = -1, int height = -1);

// A built-in file's bytes where the program keeps them, without a copy ("instructions-649.rgb"); the
// copy for the texts' language, as above.
Glib::RefPtr<const Glib::Bytes> resource_bytes(const std::string& name);

// The program icon in every size, for a window's icon list.
std::vector<Glib::RefPtr<Gdk::Pixbuf>> program_icons();

}  // namespace ui
