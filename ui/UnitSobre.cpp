#include "UnitSobre.h"

TFormSobre::TFormSobre() : lblNomeVer("*") { set_title("*"); }

void TFormSobre::ShowModal(Gtk::Window& parent, const std::string& caption, const std::string& name_and_version) {
    set_title(caption);
    lblNomeVer.set_text(name_and_version);
    set_transient_for(parent);
    set_modal(true);
    show_all();
}
