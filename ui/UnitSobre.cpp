// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitSobre.h"

#include <algorithm>
#include <string>

#include "Resources.h"
#include "WebLinks.h"
#include "core/Translate.h"

namespace {

// The labels' places and widths, as the window was drawn.
constexpr int kLabel1Width = 417;
constexpr int kLabel2Width = 155;
constexpr int kLabel3Left = 438;
constexpr int kLabel3Width = 90;

// The address as a person reads it: without the scheme, so that it fits its label.
std::string shown_address(const std::string& address) {
    const auto scheme_end = address.find("://");
    return scheme_end == std::string::npos ? address : address.substr(scheme_end + 3);
}

}  // namespace

TFormSobre::TFormSobre()
    : lblNomeVer("*"),
      Label1(core::tr("\u00A9 2026 Orvanto. Free software: GNU GPL 3 or later.")),
      Label2(shown_address(ui::kHomeAddress)),
      Label3(core::tr("Made in Brazil")) {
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

    Label1.set_size_request(kLabel1Width, -1);
    Label1.set_alignment(0.0, 0.0);
    m_client.put(Label1, 16, 576);

    Label2.modify_fg(Gtk::STATE_NORMAL, Gdk::Color("navy"));
    Label2.set_alignment(0.0, 0.0);
    m_link.set_size_request(kLabel2Width, -1);
    m_link.add(Label2);
    m_link.set_events(Gdk::BUTTON_PRESS_MASK);
    m_link.signal_button_press_event().connect(sigc::mem_fun(*this, &TFormSobre::Label2Click));
    m_link.signal_realize().connect([this] { m_link.get_window()->set_cursor(Gdk::Cursor(Gdk::HAND2)); });
    m_client.put(m_link, 16, 600);

    // Centred in its own width at the right edge, read right to left as it was drawn. Where the
    // desktop's font makes the text wider than that, the label widens evenly on both sides, so the
    // text stays centred on the same spot and is never cut.
    Label3.set_alignment(0.5, 0.0);
    Label3.set_justify(Gtk::JUSTIFY_CENTER);
    Label3.set_direction(Gtk::TEXT_DIR_RTL);
    int text_width = 0;
    int text_height = 0;
    Label3.get_layout()->get_pixel_size(text_width, text_height);
    const int label3_width = std::max(kLabel3Width, text_width + text_width % 2);
    Label3.set_size_request(label3_width, -1);
    m_client.put(Label3, kLabel3Left - (label3_width - kLabel3Width) / 2, 600);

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

bool TFormSobre::on_key_press_event(GdkEventKey* event) {
    if (event->keyval != GDK_KEY_Escape) return Gtk::Window::on_key_press_event(event);
    hide();
    return true;
}

bool TFormSobre::Label2Click(GdkEventButton* event) {
    if (event->button != 1) return false;
    ui::open_web_address(*this, ui::kHomeAddress);
    return true;
}
