// Pictures built into the program.
#pragma once

#include <gdkmm/pixbuf.h>

#include <string>
#include <vector>

namespace ui {

// A built-in picture by file name ("instructions.png", "icon-512.png", …), at its own size or
// scaled to fit width × height keeping its aspect ratio.
Glib::RefPtr<Gdk::Pixbuf> load_resource_pixbuf(const std::string& name, int width = -1, int height = -1);

// The program icon in every size, for a window's icon list.
std::vector<Glib::RefPtr<Gdk::Pixbuf>> program_icons();

}  // namespace ui
