#include "UnitSobre.h"

#include <algorithm>

#include "Resources.h"
#include "WebLinks.h"

namespace {

// Label3 ends where the icon picture ends, whatever width its text takes in the desktop's font.
constexpr int kRightEdge = 16 + 512;
constexpr int kLabel3Width = 90;

}  // namespace

TFormSobre::TFormSobre()
    : lblNomeVer("*"),
      Label1("Copyright \u00A9 2026 Orvanto. All rights reserved."),
      Label2(ui::kHomeAddress),
      Label3("Made in Brazil") {
    set_title("*");
    set_resizable(false);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_position(Gtk::WIN_POS_CENTER);
    set_skip_taskbar_hint(true);

    m_client.set_size_request(547, 636);
    add(m_client);

    // The icon picture is decoded when the window is first shown, not while the program starts.
    Image1.set_size_request(512, 512);
    m_client.put(Image1, 16, 16);

    // The name and version line is long: in the desktop's plain font it fits under the icon.
    m_client.put(lblNomeVer, 16, 548);

    m_client.put(Label1, 16, 576);

    Label2.modify_fg(Gtk::STATE_NORMAL, Gdk::Color("navy"));
    m_link.add(Label2);
    m_link.set_events(Gdk::BUTTON_PRESS_MASK);
    m_link.signal_button_press_event().connect(sigc::mem_fun(*this, &TFormSobre::Label2Click));
    m_link.signal_realize().connect([this] { m_link.get_window()->set_cursor(Gdk::Cursor(Gdk::HAND2)); });
    m_client.put(m_link, 16, 600);

    int text_width = 0;
    int text_height = 0;
    Label3.get_layout()->get_pixel_size(text_width, text_height);
    const int label3_width = std::max(kLabel3Width, text_width);
    Label3.set_size_request(label3_width, -1);
    Label3.set_alignment(1.0, 0.0);
    m_client.put(Label3, kRightEdge - label3_width, 600);

    m_client.show_all();
}

void TFormSobre::ShowModal(Gtk::Window& parent, const std::string& caption, const std::string& name_and_version) {
    if (!Image1.get_pixbuf()) Image1.set(ui::load_resource_pixbuf("icon-512.png"));
    set_title(caption);
    lblNomeVer.set_text(name_and_version);
    set_transient_for(parent);
    set_modal(true);
    // Runs a nested main loop that the window's hiding ends.
    Gtk::Main::run(*this);
}

void TFormSobre::on_realize() {
    Gtk::Window::on_realize();
    // Only moving and closing: the window has a fixed size and nothing to minimise to.
    get_window()->set_functions(Gdk::FUNC_MOVE | Gdk::FUNC_CLOSE);
    get_window()->set_decorations(Gdk::DECOR_BORDER | Gdk::DECOR_TITLE | Gdk::DECOR_MENU);
}

bool TFormSobre::on_delete_event(GdkEventAny*) {
    hide();
    return true;
}

bool TFormSobre::Label2Click(GdkEventButton* event) {
    if (event->button != 1) return false;
    ui::open_web_address(*this, ui::kHomeAddress);
    return true;
}
