// SPDX-License-Identifier: GPL-3.0-or-later
#include "XrgbPixmap.h"

#include <gdk/gdkx.h>

namespace ui {

Glib::RefPtr<Gdk::Pixmap> pixmap_from_xrgb(const Glib::RefPtr<Gdk::Window>& window, const void* xrgb, int stride,
                                           picture::Size part) {
    GdkVisual* visual = gdk_drawable_get_visual(GDK_DRAWABLE(window->gobj()));
    if (visual->type != GDK_VISUAL_TRUE_COLOR || visual->depth != 24 || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0x00ff00 || visual->blue_mask != 0x0000ff)
        return {};
    Display* display = GDK_WINDOW_XDISPLAY(window->gobj());
    // Xlib only reads the pixels, and they are handed back before the image goes.
    XImage* image = XCreateImage(display, GDK_VISUAL_XVISUAL(visual), 24, ZPixmap, 0,
                                 static_cast<char*>(const_cast<void*>(xrgb)), part.width, part.height, 32, stride);
    if (!image) return {};
    Glib::RefPtr<Gdk::Pixmap> pixmap;
    if (image->bits_per_pixel == 32) {
        // In this machine's order: Xlib swaps the bytes where the display's order differs.
        image->byte_order = G_BYTE_ORDER == G_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
        pixmap = Gdk::Pixmap::create(window, part.width, part.height);
        GdkGC* gc = gdk_gc_new(pixmap->gobj());
        XPutImage(display, GDK_PIXMAP_XID(pixmap->gobj()), GDK_GC_XGC(gc), image, 0, 0, 0, 0, part.width, part.height);
        g_object_unref(gc);
    }
    image->data = nullptr;
    XDestroyImage(image);
    return pixmap;
}

}  // namespace ui
