// SPDX-License-Identifier: GPL-3.0-or-later
// Pixels already in the display server's own format, sent to it as they are.
#pragma once

#include <gdkmm/pixmap.h>
#include <gdkmm/window.h>

#include "picture/Placement.h"

namespace ui {

// A new pixmap for the window holding the top-left `part` of a picture kept as 32-bit xRGB
// (0x00RRGGBB in this machine's byte order, rows `stride` bytes apart), sent to the display server
// without a conversion or a copy. Null when the window's display keeps pixels in another format.
Glib::RefPtr<Gdk::Pixmap> pixmap_from_xrgb(const Glib::RefPtr<Gdk::Window>& window, const void* xrgb, int stride,
                                           picture::Size part);

}  // namespace ui
