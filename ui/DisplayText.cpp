// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayText.h"

#include <glib.h>

namespace ui {

// Turns file-name bytes into text GTK can show, and edits entry fields. Shortening and ExactText
// both go through valid_utf8, which copies GLib's repaired string before freeing it.
// ExactText::read relies on the pair the last write stored.
std::string valid_utf8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

std::string shortened_for_display(const std::string& text, std::size_t max_chars) {
    std::string valid = valid_utf8(text);
    const auto length = static_cast<std::size_t>(g_utf8_strlen(valid.c_str(), -1));
    // At 0 the tail would wrap around, so limits below 2 return the text whole.
    if (length <= max_chars || max_chars < 2) return valid;
    // The end of a path names the file, so it keeps the larger share.
    const std::size_t head = max_chars / 3;
    // One character is left for the ellipsis: 300 gives 100 + 1 + 199.
    const std::size_t tail = max_chars - head - 1;
    const char* head_end = g_utf8_offset_to_pointer(valid.c_str(), static_cast<glong>(head));
    const char* tail_start = g_utf8_offset_to_pointer(valid.c_str(), static_cast<glong>(length - tail));
    return std::string(valid.c_str(), head_end) + "\u2026" + std::string(tail_start);
}

void ExactText::write(Gtk::Entry& entry, const std::string& text) {
    m_exact = text;
    m_shown = valid_utf8(text);
    entry.set_text(m_shown);
}

std::string ExactText::read(const Gtk::Entry& entry) const {
    std::string shown = entry.get_text();
    // Text edited back to what was shown also returns the original bytes.
    return shown == m_shown ? m_exact : shown;
}

void type_into(Gtk::Entry& entry, char32_t character) {
    entry.delete_selection();
    int position = entry.get_position();
    const Glib::ustring text(1, static_cast<gunichar>(character));
    // The length is in bytes, two for é; position moves past the insertion.
    entry.insert_text(text, static_cast<int>(text.bytes()), position);
    entry.set_position(position);
}

}  // namespace ui
