// Filters and names for the file dialogs, written the way the program's designers wrote them:
// "Caption|pattern;pattern|Caption|pattern".
#pragma once

#include <gtkmm/filechooser.h>
#include <gtkmm/filechooserdialog.h>

#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr std::string_view kImageFilter =
    "Image files (JPEG, BMP ou PNG)|*.jpg;*.jpeg;*.bmp;*.png; *.JPG; *.JPEG; *.PNG; *.BMP|All files (warning!)|*";
// The image filter with a third one after it, "All photos": every extension the program shows, in
// any letter case.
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

// The path with extension added when its file name has none.
std::string with_default_extension(const std::string& path, std::string_view extension);

}  // namespace ui
