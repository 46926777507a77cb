// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: icon, name and version, copyright, the maker's address, "Made in Brazil".
#pragma once

#include <gtkmm.h>

#include <string>

// Created once, hidden, and shown again each time the Help menu's "About" is chosen.
class TFormSobre : public Gtk::Window {
public:
    TFormSobre();

    // Shows the window over parent with this caption and name-and-version line; returns once it is closed.
    void ShowModal(Gtk::Window& parent, const std::string& caption, const std::string& name_and_version);

    // Controls, named as the program's designers named them.
    Gtk::Label lblNomeVer;
    Gtk::Label Label1;  // the copyright line
    // The link needs a window of its own for the click and the hand cursor; a label has none.
    Gtk::EventBox m_link;
    Gtk::Label Label2;  // the maker's address
    Gtk::Label Label3;  // "Made in Brazil"

private:
    void on_realize() override;
    // Closing only hides the window, which ends ShowModal; the window is kept for the next time.
    bool on_delete_event(GdkEventAny* event) override;
    // Escape closes the window as its close button does: it has no button of its own.
    bool on_key_press_event(GdkEventKey* event) override;
    bool Label2Click(GdkEventButton* event);

    Gtk::Fixed m_client;
    Gtk::Image Image1;
};
