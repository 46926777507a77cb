// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

#include <algorithm>

#include "DisplayText.h"

namespace ui {

namespace {

// What a title bar takes beside its caption: the window menu, the close button and the margins.
constexpr int kTitleBarRoom = 120;
// A box is never narrower than this, so that "Done:)" does not come up as a sliver.
constexpr int kSmallestWidth = 300;

}  // namespace

void set_up_message_box(Gtk::MessageDialog& box, const std::string& caption) {
    const std::string title = valid_utf8(caption);
    box.set_title(title);
    int caption_width = 0;
    int caption_height = 0;
    box.create_pango_layout(title)->get_pixel_size(caption_width, caption_height);
    // Only ever widen: a box held narrower than the text it asks for cuts every line at its edge.
    const int wanted = std::max(kSmallestWidth, caption_width + kTitleBarRoom);
    if (box.size_request().width < wanted) box.set_size_request(wanted, -1);
}

void run_message_box(Gtk::Window& parent, const std::string& text, const std::string& caption, bool error_icon) {
    Gtk::MessageDialog box(parent, valid_utf8(text), false, error_icon ? Gtk::MESSAGE_ERROR : Gtk::MESSAGE_OTHER,
                           Gtk::BUTTONS_OK, true);
    set_up_message_box(box, caption);
    box.run();
}

bool ask_yes_no(Gtk::Window& parent, const std::string& question) {
    Gtk::MessageDialog box(parent, question, false, Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_YES_NO, true);
    box.set_title(parent.get_title());
    return box.run() == Gtk::RESPONSE_YES;
}

}  // namespace ui
