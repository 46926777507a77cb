// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnterKey.h"

#include <X11/Xlib.h>
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace ui {

namespace {

// Classifies GDK key events and tracks whether Enter is held. The classifying functions keep no
// state; EnterKey keeps one flag that fresh_press sets, released clears and ask_keyboard
// overwrites from the X server. Main and keypad Enter share it, so releases must be passed on too.
bool key_held_now(KeySym symbol) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const KeyCode code = XKeysymToKeycode(display, symbol);
    // A symbol that no key on the current layout produces has code 0.
    if (code == 0) return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    // The map holds one bit per key code: code 36 is byte 4, bit 4.
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

}  // namespace

bool is_enter(const GdkEventKey* key) { return key->keyval == GDK_Return || key->keyval == GDK_KP_Enter; }

bool is_undo_key(const GdkEventKey* key) {
    // Caps Lock can turn z into Z without Shift. The mask drops the lock bits, so Caps Lock or Num
    // Lock does not spoil the comparison.
    return (key->keyval == GDK_z || key->keyval == GDK_Z) &&
           (key->state & gtk_accelerator_get_default_mod_mask()) == GDK_CONTROL_MASK;
}

int page_step(const GdkEventKey* key) {
    if ((key->state & gtk_accelerator_get_default_mod_mask()) != 0) return 0;
    if (key->keyval == GDK_Page_Up || key->keyval == GDK_KP_Page_Up) return -1;
    if (key->keyval == GDK_Page_Down || key->keyval == GDK_KP_Page_Down) return +1;
    return 0;
}

bool is_typed_character(const GdkEventKey* key) {
    constexpr guint kCommandModifiers =
        GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;
    if ((key->state & kCommandModifiers) != 0) return false;
    // Tested before the Unicode lookup, as a dead key yields no character by itself.
    if (key->keyval >= GDK_dead_grave && key->keyval <= GDK_dead_capital_schwa) return true;
    const gunichar typed = gdk_keyval_to_unicode(key->keyval);
    return typed != 0 && g_unichar_isprint(typed);
}

NameKey name_key(const GdkEventKey* key, bool cursor_at_end) {
    if ((key->state & gtk_accelerator_get_default_mod_mask()) != 0) return NameKey::Other;
    switch (key->keyval) {
        case GDK_Tab:
        case GDK_KP_Tab: return NameKey::Take;
        case GDK_Right:
        case GDK_KP_Right: return cursor_at_end ? NameKey::Take : NameKey::Other;
        case GDK_Up:
        case GDK_KP_Up: return NameKey::Older;
        case GDK_Down:
        case GDK_KP_Down: return NameKey::Newer;
        default: return NameKey::Other;
    }
}

bool EnterKey::fresh_press(const GdkEventKey* key) {
    if (!is_enter(key)) return false;
    // The old state is read before it is set, so a repeat finds true and is not fresh.
    const bool fresh = !m_down;
    m_down = true;
    return fresh;
}

void EnterKey::released(const GdkEventKey* key) {
    if (is_enter(key)) m_down = false;
}

void EnterKey::ask_keyboard() { m_down = key_held_now(XK_Return) || key_held_now(XK_KP_Enter); }

}  // namespace ui
