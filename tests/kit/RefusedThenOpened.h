// SPDX-License-Identifier: GPL-3.0-or-later
// A file dialog used as a user would who first types a name it refuses, then one it takes.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <utility>

namespace kit {

// Watches the dialog from the main loop: once it is up, types the refused name and presses Open;
// once the box about that name is up, keeps its text, closes it, notes whether the dialog is still
// open, and types the name it takes. The dialog looks at a typed name in the background before it
// answers, so each step waits for what the user would see.
class RefusedThenOpened {
public:
    using TypeAndOpen = std::function<void(const std::string&)>;

    RefusedThenOpened(Gtk::Dialog& dialog, TypeAndOpen type_and_open, std::string refused, std::string taken)
        : m_dialog(dialog),
          m_type_and_open(std::move(type_and_open)),
          m_refused(std::move(refused)),
          m_taken(std::move(taken)) {
        m_watch = Glib::signal_timeout().connect(sigc::mem_fun(*this, &RefusedThenOpened::step), 10);
    }
    ~RefusedThenOpened() { m_watch.disconnect(); }
    RefusedThenOpened(const RefusedThenOpened&) = delete;
    RefusedThenOpened& operator=(const RefusedThenOpened&) = delete;

    // The text of the box that refused the first name; empty while none came.
    const std::string& box_text() const { return m_box_text; }
    // Whether the dialog stayed open after the refusal.
    bool open_after_refusal() const { return m_open_after_refusal; }

private:
    bool step() {
        if (!m_typed_refused) {
            if (!m_dialog.get_mapped()) return true;
            m_typed_refused = true;
            m_type_and_open(m_refused);
            return true;
        }
        for (Gtk::Window* shown : Gtk::Window::list_toplevels())
            if (auto* box = dynamic_cast<Gtk::MessageDialog*>(shown); box && box->get_mapped()) {
                m_box_text = box->property_text().get_value();
                box->response(Gtk::RESPONSE_OK);
            }
        if (m_box_text.empty()) return true;
        m_open_after_refusal = m_dialog.get_mapped();
        m_type_and_open(m_taken);
        return false;
    }

    Gtk::Dialog& m_dialog;
    TypeAndOpen m_type_and_open;
    std::string m_refused;
    std::string m_taken;
    bool m_typed_refused = false;
    std::string m_box_text;
    bool m_open_after_refusal = false;
    sigc::connection m_watch;
};

}  // namespace kit
