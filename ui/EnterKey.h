// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the main window handles itself: Enter, told apart from the repeats the keyboard sends while
// it is held down; Ctrl+Z; Page Up and Page Down; keys that type a character; the keys of the names
// typed before.
#pragma once

#include <gdk/gdk.h>

namespace ui {

bool is_enter(const GdkEventKey* key);
// Ctrl+Z, with no other modifier.
bool is_undo_key(const GdkEventKey* key);
// -1 for Page Up, +1 for Page Down, without modifiers; 0 for any other key.
int page_step(const GdkEventKey* key);
// Whether the key types into a text field: a printable character, the space included, or a dead key
// that starts one (an accent), with Shift or AltGr at most; Ctrl and Alt make it a command.
bool is_typed_character(const GdkEventKey* key);

// What a key in the name field asks of the names typed before, without modifiers: Tab, or Right
// with the cursor at the end of the name and nothing selected, takes the name offered; Up brings an
// older name, Down a newer one.
enum class NameKey { Other, Take, Older, Newer };
NameKey name_key(const GdkEventKey* key, bool cursor_at_end);

class EnterKey {
public:
    // True for a press that follows a release; false for the repeats of a held key.
    bool fresh_press(const GdkEventKey* key);
    void released(const GdkEventKey* key);
    // Where the release went to another window (a box that came up meanwhile), asks the keyboard.
    void ask_keyboard();

private:
    bool m_down = false;
};

}  // namespace ui
