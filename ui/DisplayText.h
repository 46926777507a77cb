// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from the file system made fit for the screen: labels, fields and lists take only valid UTF-8,
// while file names are whatever bytes the disk holds.
#pragma once

#include <gtkmm/entry.h>

#include <cstddef>
#include <string>

namespace ui {

// The text with every invalid byte sequence replaced by U+FFFD.
std::string valid_utf8(const std::string& text);

// valid_utf8, with the middle cut out when it is longer than max_chars characters, so that a list
// row stays cheap to measure and draw.
std::string shortened_for_display(const std::string& text, std::size_t max_chars = 300);

// An edit field whose text may come from a file name: the field shows it made valid, and reading the
// field gives back the exact bytes for as long as nobody has edited it.
class ExactText {
public:
    void write(Gtk::Entry& entry, const std::string& text);
    std::string read(const Gtk::Entry& entry) const;

private:
    std::string m_exact;
    std::string m_shown;
};

// Puts the character into the field where the cursor is, over the selection, as typing it would.
void type_into(Gtk::Entry& entry, char32_t character);

}  // namespace ui
