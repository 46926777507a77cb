// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's file dialogs, and their filters written the way the program's designers wrote
// them: "Caption|pattern;pattern|Caption|pattern".
#pragma once

#include <gtkmm/filechooser.h>
#include <gtkmm/filechooserdialog.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr std::string_view kImageFilter =
    "Image files (JPEG, BMP ou PNG)|*.jpg;*.jpeg;*.bmp;*.png; *.JPG; *.JPEG; *.PNG; *.BMP|All files (warning!)|*";
// The image filter with a third one before it, "All photos": every extension the program shows, in
// any letter case. The dialog opens on it.
std::string image_filter_text();

inline constexpr std::string_view kListFilter = "Text files (*.txt)|*.txt|All files (*)|*";
inline constexpr std::string_view kListExtension = ".txt";

struct FilterSpec {
    std::string caption;
    std::vector<std::string> patterns;
};

// Caption and pattern pairs from the text; spaces around a pattern are not part of it.
std::vector<FilterSpec> parse_filter_text(std::string_view text);

// Replaces the chooser's filters with those the text describes; the first one is in effect.
void set_filters(Gtk::FileChooser& chooser, std::string_view text);

// Keeps an open dialog up while the name chosen in it does not name an existing file, and says
// so in a box over it; the dialog closes only on a file that can be read or on Cancel.
void accept_only_existing_files(Gtk::FileChooserDialog& dialog);

// The three file dialogs over a window, each built the first time it is wanted: building them costs
// more than the whole rest of the window, and start-up should not wait for it.
class FileDialogs {
public:
    explicit FileDialogs(Gtk::Window& parent) : m_parent(parent) {}

    Gtk::FileChooserDialog& abreMulti();  // "Add images": several files at once, each one that exists
    Gtk::FileChooserDialog& abre();       // "Load list": one list file that exists
    Gtk::FileChooserDialog& salva();      // "Save list": asks before replacing a file

private:
    Gtk::FileChooserDialog& build(std::optional<Gtk::FileChooserDialog>& dialog, const char* title,
                                  Gtk::FileChooserAction action);

    Gtk::Window& m_parent;
    std::optional<Gtk::FileChooserDialog> m_abreMulti, m_abre, m_salva;
};

// Empties the dialog's location field, where a name typed the last time it was open would still stand.
void clear_location(Gtk::FileChooserDialog& dialog);

// Runs a file dialog and gives the chosen file names, none when it was cancelled. The first time it
// opens in the home folder; after that where the user left it. A dialog that opens files opens with
// its location field empty.
std::vector<std::string> run_file_dialog(Gtk::FileChooserDialog& dialog);

// The path with extension added when its file name has none.
std::string with_default_extension(const std::string& path, std::string_view extension);

}  // namespace ui
