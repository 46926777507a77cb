// The About window: icon, name and version, copyright, the maker's address, "Made in Brazil".
#pragma once

#include <gtkmm.h>

#include <string>

class TFormSobre : public Gtk::Window {
public:
    TFormSobre();

    // Shows the window over parent with this caption and name-and-version line; returns once it is closed.
    void ShowModal(Gtk::Window& parent, const std::string& caption, const std::string& name_and_version);

    Gtk::Label lblNomeVer;
};
