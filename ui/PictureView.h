// The picture view `img`: shows the instruction picture, then the selected photo fitted to the view.
#pragma once

#include <gtkmm.h>

#include <string>

namespace ui {

class PictureView : public Gtk::DrawingArea {
public:
    PictureView();

    // Reads the file, with the reader its extension names, and shows it. Throws with a message a
    // person understands ("Unknown picture extension", or the toolkit's own) and keeps the old picture.
    void load(const std::string& path);
    // Blank view.
    void clear();
    // The built-in instruction picture.
    void show_instructions();

    void set_proportional(bool on);
    void set_stretch(bool on);
    bool proportional() const { return m_proportional; }
    bool stretch() const { return m_stretch; }

    // The path of the photo on screen; empty for the instruction picture or a blank view.
    const std::string& shown_path() const { return m_shown_path; }

private:
    bool on_expose_event(GdkEventExpose* event) override;

    Glib::RefPtr<Gdk::Pixbuf> m_picture;
    std::string m_shown_path;
    bool m_proportional = true;
    bool m_stretch = true;
};

}  // namespace ui
