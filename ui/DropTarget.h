// SPDX-License-Identifier: GPL-3.0-or-later
// What a drop of files and folders onto the main window adds to the photo list.
#pragma once

#include <gtkmm/widget.h>

#include <string>
#include <vector>

namespace ui {

// The type a drop must offer for the window to take it.
inline constexpr const char* kUriListTarget = "text/uri-list";

// Whether the program shows a file of this name: its extension names a reader, whatever its letter
// case. Hidden files (a leading dot) are never taken.
bool is_image_name(const std::string& file_name);

// The photos that dropping these addresses brings, in the order dropped: an image file as it is, a
// folder as the image files in it and in its subfolders, sorted by path, a subfolder's photos in its
// place among the files (names sorted as the file chooser sorts them, numbers by value). Everything
// else is left out: other files, hidden files and folders, subfolders that are symbolic links or
// cannot be read, missing paths, addresses that do not name a file on this computer.
// Throws Glib::FileError when a dropped folder itself cannot be read.
std::vector<std::string> dropped_images(const std::vector<std::string>& uris);

// Makes the widget take drops of file addresses, as copies only (a drop taken as a move would let the
// program the files came from delete them), and hands each drop's addresses to `take` once the drop
// is over, so that a box they bring up does not keep that program waiting.
void accept_dropped_uris(Gtk::Widget& widget, const sigc::slot<void, std::vector<std::string>>& take);

}  // namespace ui
