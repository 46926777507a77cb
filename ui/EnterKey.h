// Tells a fresh press of Enter from the repeats the keyboard sends while Enter is held down.
#pragma once

#include <gdk/gdk.h>

namespace ui {

bool is_enter(const GdkEventKey* key);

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
