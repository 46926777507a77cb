// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontSystem.h"

#include <pango/pangocairo.h>

namespace ui {

void start_font_system() {
    // Pango reads the font configuration on a thread of its own from the moment its font map exists.
    // The map is the main thread's default, the one GDK takes for the window's text later.
    pango_cairo_font_map_get_default();
}

}  // namespace ui
