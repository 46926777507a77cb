// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnitPrinc.h"

#include "core/Translate.h"
#include "ui/DropTarget.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/OnScreen.h"
#include "ui/Resources.h"
#include "ui/ScopedBlock.h"
#include "ui/UnitSobre.h"
#include "ui/WebLinks.h"

namespace {

constexpr int kDesignWidth = 883;
constexpr int kDesignHeight = 590;
constexpr int kMenuBarHeight = 25;
constexpr int kPanelHeight = 77;
constexpr int kListWidth = 229;

// Where each control of the bottom panel lies, as the window was drawn; -1: as large as it needs.
struct Place {
    int left, top, width, height;
};
constexpr Place kLabel1Place{13, 47, -1, -1};
constexpr Place kTxtPrefixoPlace{65, 45, 288, 27};
constexpr Place kLabel2Place{360, 48, -1, -1};
constexpr Place kTxtSufixoPlace{408, 45, 288, 27};
// What is left between a label's text and its field, at the least.
constexpr int kLabelGap = 4;

// The handle between the picture and the list, as the toolkit's themes draw it unless they say otherwise.
constexpr int kHandleWidth = 5;

}  // namespace

picture::Size TfrmDaxRenomeia::first_view_size() {
    return {kDesignWidth - kListWidth - kHandleWidth, kDesignHeight - kMenuBarHeight - kPanelHeight};
}

TfrmDaxRenomeia::TfrmDaxRenomeia(core::FileSystem& file_system, ui::PictureView::HeadStart head_start)
    : MenuItem4(core::tr("List")),
      MenuItem13(core::tr("Add images...")),
      MenuItem17(core::tr("Save list...")),
      MenuItem16(core::tr("Load list...")),
      MenuItem6(core::tr("Settings")),
      MenuItem8(core::tr("Clear list")),
      menuManterProporcao(core::tr("Maintain aspect ratio")),
      menuAjustarImagem(core::tr("Adjust image (to fit the entire screen)")),
      menuExcluirDaListaAsProntas(core::tr("Delete from the list the ready images")),
      menuTrocarEspacoPorSub(core::tr("Replace space with underscore (_)")),
      MenuItem7(core::tr("Help")),
      menuSobre(core::tr("About")),
      MenuItem3(core::tr("How to use...")),
      MenuItem10("Orvanto"),
      MenuItem11(ui::kPartnerName),
      img(std::move(head_start)),
      btVai(core::tr("Go!")),
      btPrev("<<"),
      btNext(">>"),
      btVai1(core::tr("Add images...")),
      Label1(core::tr("Prefix:")),
      Label2(core::tr("Suffix:")),
      renamer(*this, file_system),
      m_previous_photo_item(core::tr("Previous photo")),
      m_next_photo_item(core::tr("Next photo")),
      m_undo_rename_item(core::tr("Undo rename")),
      m_redo_rename_item(core::tr("Redo rename")),
      m_remove_item(core::tr("Remove from list")),
      m_quit_item(core::tr("Quit")),
      m_companions_item(core::tr("Rename companion files (RAW, sidecar, video) too")),
      m_suggest_item(core::tr("Suggest names typed before")),
      m_dialogs(*this),
      m_shortcuts(Gtk::AccelGroup::create()),
      m_options{{{core::Option::ManterProporcao, &menuManterProporcao, {}},
                 {core::Option::AjustarImagem, &menuAjustarImagem, {}},
                 {core::Option::ExcluirProntas, &menuExcluirDaListaAsProntas, {}},
                 {core::Option::TrocarEspaco, &menuTrocarEspacoPorSub, {}},
                 {core::Option::RenameCompanions, &m_companions_item, {}},
                 {core::Option::SuggestNames, &m_suggest_item, {}}}},
      m_file_system(file_system) {
    set_title("DAX Rivororora de Fotos");
    set_default_size(kDesignWidth, kDesignHeight);
    set_position(Gtk::WIN_POS_CENTER);
    // Read and handed to the display server once the window is painted, which need not wait for them.
    ui::once_painted(*this, [this] { set_icon_list(ui::program_icons()); });

    build_menu();
    build_panel();

    // The list keeps its width when the window grows; the picture takes the rest.
    m_lista_scroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    m_lista_scroll.set_shadow_type(Gtk::SHADOW_IN);
    m_lista_scroll.add(lista);
    m_status.set_alignment(0, 0.5);
    m_status.set_padding(4, 2);
    m_status.set_ellipsize(Pango::ELLIPSIZE_END);
    m_list_column.pack_start(m_lista_scroll, Gtk::PACK_EXPAND_WIDGET);
    m_list_column.pack_start(m_status, Gtk::PACK_SHRINK);
    Splitter1.pack1(img, true, true);
    Splitter1.pack2(m_list_column, false, false);
    int handle_width = kHandleWidth;
    Splitter1.get_style_property("handle-size", handle_width);
    Splitter1.set_position(kDesignWidth - kListWidth - handle_width);

    m_layout.pack_start(menux, Gtk::PACK_SHRINK);
    m_layout.pack_start(Splitter1, Gtk::PACK_EXPAND_WIDGET);
    m_layout.pack_start(Panel1, Gtk::PACK_SHRINK);
    m_layout.set_focus_chain(std::vector<Gtk::Widget*>{&Panel1, &Splitter1});
    add(m_layout);

    connect_handlers();
    show_all_children();
    FormCreate();
}

void TfrmDaxRenomeia::build_menu() {
    menux.set_size_request(-1, kMenuBarHeight);
    auto fill = [](Gtk::Menu& menu, std::initializer_list<Gtk::MenuItem*> items) {
        for (Gtk::MenuItem* item : items) menu.append(*item);
    };
    fill(m_list_menu, {&MenuItem13, &MenuItem15, &MenuItem17, &MenuItem16, &m_remove_item, &m_go_separator,
                       &m_previous_photo_item,
                       &m_next_photo_item, &m_undo_separator, &m_undo_rename_item, &m_redo_rename_item,
                       &m_quit_separator, &m_quit_item});
    fill(m_settings_menu,
         {&MenuItem8, &MenuItem1, &menuManterProporcao, &menuAjustarImagem, &MenuItem19, &menuExcluirDaListaAsProntas,
          &menuTrocarEspacoPorSub, &m_companions_separator, &m_companions_item, &m_suggest_item});
    fill(m_help_menu, {&menuSobre, &MenuItem9, &MenuItem3, &MenuItem5, &MenuItem10, &MenuItem11});
    MenuItem4.set_submenu(m_list_menu);
    MenuItem6.set_submenu(m_settings_menu);
    MenuItem7.set_submenu(m_help_menu);
    for (Gtk::MenuItem* top : {&MenuItem4, &MenuItem6, &MenuItem7}) menux.append(*top);
    // These two options keep working but are not offered to the user.
    for (Gtk::MenuItem* hidden : {&menuAjustarImagem, &menuExcluirDaListaAsProntas}) hidden->set_no_show_all(true);
    m_undo_rename_item.set_sensitive(renamer.can_undo());
    m_redo_rename_item.set_sensitive(renamer.can_redo());
}

void TfrmDaxRenomeia::build_panel() {
    Panel1.set_size_request(-1, kPanelHeight);
    const std::pair<Gtk::Widget*, Place> places[] = {
        {&nome, {13, 13, 459, 27}},      {&extensao, {483, 13, 93, 27}}, {&btVai, {592, 13, 128, 22}},
        {&btPrev, {736, 13, 59, 22}},    {&btNext, {808, 13, 59, 22}},   {&Label1, kLabel1Place},
        {&txtPrefixo, kTxtPrefixoPlace}, {&Label2, kLabel2Place},        {&txtSufixo, kTxtSufixoPlace},
        {&btVai1, {712, 43, 155, 22}},
    };
    for (const auto& [control, place] : places) {
        control->set_size_request(place.width, place.height);
        Panel1.put(*control, place.left, place.top);
    }
    // The labels' widths are known once they have the window's font, and change with it.
    for (Gtk::Label* label : {&Label1, &Label2})
        label->signal_style_changed().connect([this](const Glib::RefPtr<Gtk::Style>&) { place_field_labels(); });
    Panel1.set_focus_chain(
        std::vector<Gtk::Widget*>{&nome, &extensao, &btVai, &btPrev, &btNext, &txtPrefixo, &txtSufixo, &btVai1});

    // What a screen reader says of each field, instead of just "text".
    const std::tuple<Gtk::Entry*, const char*, const char*> fields[] = {
        {&nome, core::tr_mark("New name"),
         core::tr_mark("The photo's new name, without prefix, suffix and extension; Enter renames the photo")},
        {&extensao, core::tr_mark("Extension"), core::tr_mark("The extension the renamed photo gets, with its dot")},
        {&txtPrefixo, core::tr_mark("Prefix"), core::tr_mark("Put before every new name")},
        {&txtSufixo, core::tr_mark("Suffix"), core::tr_mark("Put after every new name, before the extension")},
    };
    for (const auto& [field, name, description] : fields) {
        field->get_accessible()->set_name(core::tr(name));
        field->get_accessible()->set_description(core::tr(description));
    }
}

void TfrmDaxRenomeia::place_field_labels() {
    // A label whose text is wider than its drawn place allows ("Prefixo:") moves left until it ends
    // kLabelGap before its field; the field stays where it was drawn.
    const std::tuple<Gtk::Label*, Place, Place> labels[] = {{&Label1, kLabel1Place, kTxtPrefixoPlace},
                                                            {&Label2, kLabel2Place, kTxtSufixoPlace}};
    for (const auto& [label, place, field] : labels) {
        const int left = std::min(place.left, field.left - kLabelGap - label->size_request().width);
        Panel1.move(*label, std::max(0, left), place.top);
    }
}

void TfrmDaxRenomeia::connect_handlers() {
    using Self = TfrmDaxRenomeia;
    signal_configure_event().connect(sigc::mem_fun(*this, &Self::FormResize), false);
    // Both must see the key before the field's own handling does.
    nome.signal_key_press_event().connect(sigc::mem_fun(*this, &Self::nomeKeyDown), false);
    nome.signal_key_press_event().connect(sigc::mem_fun(*this, &Self::nomeKeyPress), false);
    nome.signal_key_release_event().connect([this](GdkEventKey* key) { return m_enter.released(key), false; }, false);
    // What is typed may complete a name typed before, and a token may take the photo's date.
    for (Gtk::Entry* field : {&nome, &txtPrefixo, &txtSufixo})
        field->signal_changed().connect([this] { renamer.fields_edited(); });
    nome.signal_focus_in_event().connect([this](GdkEventFocus*) { return m_enter.ask_keyboard(), false; }, false);
    btVai.signal_clicked().connect(sigc::mem_fun(*this, &Self::btVaiClick));
    btPrev.signal_clicked().connect(sigc::mem_fun(*this, &Self::btPrevClick));
    btNext.signal_clicked().connect(sigc::mem_fun(*this, &Self::btNextClick));
    btVai1.signal_clicked().connect(sigc::mem_fun(*this, &Self::MenuItem13Click));
    lista.signal_user_selected().connect(sigc::mem_fun(*this, &Self::listaClick));
    lista.signal_key_press_event().connect(sigc::mem_fun(*this, &Self::list_key), false);
    // After the focused control, so Page Up and Page Down turn photos only where it has no use for them.
    signal_key_press_event().connect(sigc::mem_fun(*this, &Self::turn_page), true);
    // Before the shortcuts: Ctrl+Z takes back typing even when there is no rename to take back.
    signal_key_press_event().connect(sigc::mem_fun(*this, &Self::undo_key), false);
    ui::accept_dropped_uris(*this, sigc::mem_fun(*this, &Self::FormDropFiles));
    // A note that the photo is not on screen yet is over once it is.
    img.signal_painted().connect([this] {
        if (!img.showing_nothing_of_waited_photo()) renamer.photo_on_screen();
    });

    // GNOME's usual keys, none of them one that an edit field uses. The window tries its shortcuts
    // before the focused control sees the key, so they work while the name is being typed.
    const std::tuple<Gtk::MenuItem*, const char*, sigc::slot<void>> commands[] = {
        {&MenuItem13, "<Control>o", sigc::mem_fun(*this, &Self::MenuItem13Click)},
        {&MenuItem17, "<Control>s", sigc::mem_fun(*this, &Self::MenuItem17Click)},
        {&MenuItem16, "<Control><Shift>o", sigc::mem_fun(*this, &Self::MenuItem16Click)},
        {&MenuItem8, nullptr, sigc::mem_fun(*this, &Self::MenuItem8Click)},
        {&menuSobre, nullptr, sigc::mem_fun(*this, &Self::menuSobreClick)},
        {&MenuItem3, "F1", sigc::mem_fun(*this, &Self::MenuItem3Click)},
        {&MenuItem10, nullptr, sigc::mem_fun(*this, &Self::MenuItem10Click)},
        {&MenuItem11, nullptr, sigc::mem_fun(*this, &Self::MenuItem11Click)},
        // From the keyboard the next photo comes up with its name selected, as after a rename.
        {&m_previous_photo_item, "<Alt>Left", [this] { renamer.VaiPraFoto(-1, true); }},
        {&m_next_photo_item, "<Alt>Right", [this] { renamer.VaiPraFoto(+1, true); }},
        {&m_undo_rename_item, "<Control>z", [this] { renamer.undo(); }},
        {&m_redo_rename_item, "<Control><Shift>z", [this] { renamer.redo_rename(); }},
        {&m_remove_item, nullptr, [this] { renamer.remove_entry(); }},
        {&m_quit_item, "<Control>q", [this] { hide(); }},
    };
    for (const auto& [item, shortcut, command] : commands) {
        item->signal_activate().connect(command);
        if (!shortcut) continue;
        guint key = 0;
        Gdk::ModifierType modifiers{};
        Gtk::AccelGroup::parse(shortcut, key, modifiers);
        item->add_accelerator("activate", m_shortcuts, key, modifiers, Gtk::ACCEL_VISIBLE);
    }
    add_accel_group(m_shortcuts);
    // A check mark the user toggles flips its option in the core, which sets the mark back through set_checked.
    for (OptionItem& row : m_options)
        row.toggled =
            row.item->signal_toggled().connect([this, option = row.option] { renamer.toggle_option(option); });
}

void TfrmDaxRenomeia::FormCreate() {
    set_title(core::NomeDoPrograma);
    get_default_size(LarguraInicial, AlturaInicial);
    set_double_buffered(true);
    for (const OptionItem& option : m_options)
        TfrmDaxRenomeia::set_checked(option.option, renamer.option(option.option));

    // Window managers that honour the hint stop the border at the initial size; FormResize puts the
    // window back where one does not.
    Gdk::Geometry smallest{};
    smallest.min_width = LarguraInicial;
    smallest.min_height = AlturaInicial;
    set_geometry_hints(*this, smallest, Gdk::HINT_MIN_SIZE);
}

bool TfrmDaxRenomeia::FormResize(GdkEventConfigure* event) {
    // Straight to the display server: GTK would not ask again for the size it asked for last.
    if (event->width < LarguraInicial || event->height < AlturaInicial)
        get_window()->resize(std::max(event->width, LarguraInicial), std::max(event->height, AlturaInicial));
    return false;
}

bool TfrmDaxRenomeia::nomeKeyDown(GdkEventKey* key) {
    // Enter held down renames the photo on screen once, not one photo after another unseen.
    if (m_enter.fresh_press(key)) btVai.clicked();
    return names_typed_before(key);
}

bool TfrmDaxRenomeia::names_typed_before(GdkEventKey* key) {
    int start = 0, end = 0;
    const bool at_end = !nome.get_selection_bounds(start, end) && nome.get_position() == nome.get_text_length();
    switch (ui::name_key(key, at_end)) {
        case ui::NameKey::Take: return renamer.take_suggestion();
        case ui::NameKey::Older: return renamer.recall_name(+1);
        case ui::NameKey::Newer: return renamer.recall_name(-1);
        case ui::NameKey::Other: break;
    }
    return false;
}

bool TfrmDaxRenomeia::nomeKeyPress(GdkEventKey* key) {
    // Only what the keyboard types passes the filter; pasted and program-written text never comes here.
    const gunichar typed = gdk_keyval_to_unicode(key->keyval);
    if (typed == 0 || (key->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return false;
    const char32_t entered = renamer.filter_typed(typed);
    if (entered == typed) return false;
    ui::type_into(nome, entered);
    return true;
}

bool TfrmDaxRenomeia::type_into_name(GdkEventKey* key) {
    // A name typed after a click in the list is the new name of the photo shown: it replaces the
    // whole name, and the key goes on to the name field as if it had been typed there.
    if (!ui::is_typed_character(key)) return false;
    select_all_name();
    focus_name();
    return gtk_window_propagate_key_event(gobj(), key);
}

bool TfrmDaxRenomeia::undo_key(GdkEventKey* key) {
    if (ui::is_undo_key(key)) renamer.undo();
    return ui::is_undo_key(key);
}

bool TfrmDaxRenomeia::list_key(GdkEventKey* key) {
    // Delete takes the entry off the list; in the name field it deletes letters, so it is no shortcut.
    if (key->keyval == GDK_Delete || key->keyval == GDK_KP_Delete) {
        m_remove_item.activate();
        return true;
    }
    return type_into_name(key);
}

bool TfrmDaxRenomeia::turn_page(GdkEventKey* key) {
    const int step = ui::page_step(key);
    if (step != 0) (step < 0 ? m_previous_photo_item : m_next_photo_item).activate();
    return step != 0;
}

void TfrmDaxRenomeia::btVaiClick() {
    // A photo is renamed only once something of it is on screen: while its picture is still being
    // read, Enter typed ahead would give it a name meant for a photo the user has not seen.
    if (img.showing_nothing_of_waited_photo()) {
        renamer.photo_not_on_screen_yet();
        return;
    }
    renamer.btVaiClick();
    // The next photo, or what stands in for it, is painted before any key typed meanwhile is handled.
    if (img.get_window()) img.get_window()->process_updates(true);
}

void TfrmDaxRenomeia::btPrevClick() { renamer.VaiPraFoto(-1, false); }
void TfrmDaxRenomeia::btNextClick() { renamer.VaiPraFoto(+1, false); }

void TfrmDaxRenomeia::listaClick() { renamer.show_entry(lista.selected_row()); }

void TfrmDaxRenomeia::MenuItem13Click() {
    ui::set_filters(m_dialogs.abreMulti(), ui::image_filter_text());
    const std::vector<std::string> chosen = run_file_dialog(m_dialogs.abreMulti());
    if (!chosen.empty()) renamer.add_images(chosen);
}

void TfrmDaxRenomeia::MenuItem17Click() {
    const std::string chosen = choose_list_to_save();
    if (!chosen.empty()) renamer.save_list(chosen);
}

void TfrmDaxRenomeia::MenuItem16Click() {
    const std::vector<std::string> chosen = run_file_dialog(m_dialogs.abre());
    if (!chosen.empty()) renamer.load_list(chosen.front());
}

void TfrmDaxRenomeia::MenuItem8Click() { renamer.clear_list(); }

void TfrmDaxRenomeia::menuSobreClick() {
    if (m_about) m_about->ShowModal(*this, get_title(), core::NomeDoPrograma + " " + core::tr(core::Versao));
}

void TfrmDaxRenomeia::MenuItem3Click() { ui::open_web_address(*this, ui::kHelpAddress); }
void TfrmDaxRenomeia::MenuItem10Click() { ui::open_web_address(*this, ui::kHomeAddress); }
void TfrmDaxRenomeia::MenuItem11Click() { ui::open_web_address(*this, ui::kPartnerAddress); }

void TfrmDaxRenomeia::FormDropFiles(const std::vector<std::string>& uris) {
    const std::vector<std::string> images = ui::dropped_images(uris);
    if (!images.empty()) renamer.add_images(images);
}

std::string TfrmDaxRenomeia::choose_list_to_save() {
    for (;;) {
        const std::vector<std::string> chosen = run_file_dialog(m_dialogs.salva());
        if (chosen.empty()) return {};
        std::string path = ui::with_default_extension(chosen.front(), ui::kListExtension);
        // The dialog asked about the name as typed; with the extension added it may name another file.
        if (path == chosen.front() || !m_file_system.exists(path)) return path;
        if (ask_yes_no(core::fill(core::tr("A file named \"%1\" already exists. Do you want to replace it?"),
                                  {ui::valid_utf8(path)})))
            return path;
    }
}

std::vector<std::string> TfrmDaxRenomeia::run_file_dialog(Gtk::FileChooserDialog& dialog) {
    return ui::run_file_dialog(dialog);
}

bool TfrmDaxRenomeia::ask_yes_no(const std::string& question) { return ui::ask_yes_no(*this, question); }

core::TypedName TfrmDaxRenomeia::typed_name() const {
    return {txtPrefixo.get_text(), m_nome_text.read(nome), txtSufixo.get_text(), m_extensao_text.read(extensao)};
}
void TfrmDaxRenomeia::set_name_text(const std::string& text) { m_nome_text.write(nome, text); }
void TfrmDaxRenomeia::set_extension_text(const std::string& text) { m_extensao_text.write(extensao, text); }

void TfrmDaxRenomeia::select_all_name() {
    if (!nome.get_text().empty()) nome.select_region(0, -1);
}

void TfrmDaxRenomeia::focus_name() { nome.grab_focus(); }
void TfrmDaxRenomeia::name_cursor_to_end() { nome.set_position(-1); }
void TfrmDaxRenomeia::load_picture(const std::string& path, const std::vector<std::string>& read_ahead) {
    // The photos after it are wanted even when this one cannot be read.
    try {
        img.load(path);
    } catch (...) {
        img.prefetch(read_ahead);
        throw;
    }
    img.prefetch(read_ahead);
}
void TfrmDaxRenomeia::clear_picture() { img.clear(); }
void TfrmDaxRenomeia::set_proportional(bool on) { img.set_proportional(on); }
void TfrmDaxRenomeia::set_stretch(bool on) { img.set_stretch(on); }

void TfrmDaxRenomeia::set_checked(core::Option option, bool on) {
    for (OptionItem& row : m_options) {
        if (row.option != option) continue;
        ui::ScopedBlock quiet(row.toggled);
        row.item->set_active(on);
    }
}

void TfrmDaxRenomeia::message_box(const std::string& text, const std::string& caption, int flags) {
    // The box's text takes the selection of the desktop, and with it the name's: a name ready to
    // type over before the box is ready again after it.
    int start = 0, end = 0;
    const bool ready = nome.get_selection_bounds(start, end) && start == 0 && end == nome.get_text_length();
    ui::run_message_box(*this, text, caption, flags == core::MB_ICONERROR);
    if (ready && nome.get_text_length() > 0) nome.select_region(0, -1);
}

std::string TfrmDaxRenomeia::caption() const { return get_title(); }
void TfrmDaxRenomeia::set_undo_available(bool available) { m_undo_rename_item.set_sensitive(available); }
void TfrmDaxRenomeia::set_redo_available(bool available) { m_redo_rename_item.set_sensitive(available); }
void TfrmDaxRenomeia::set_status_text(const std::string& text) {
    // Said again at every key typed into the name: a label set anew is laid out anew.
    if (m_status.get_text() == text) return;
    m_status.set_text(text);
    // The line may be cut short at the list's width: all of it shows when the pointer rests on it.
    m_status.set_tooltip_text(text);
}

void TfrmDaxRenomeia::use_journal(core::Journal& journal) {
    ui::once_on_screen(*this, [this, &journal] { renamer.use_journal(journal); });
}

void TfrmDaxRenomeia::list_inserted(const std::vector<std::string>& entries, int first, int count, int selection) {
    lista.insert_rows(entries, first, count);
    lista.show_selected(selection);
}

void TfrmDaxRenomeia::list_removed(int position, int selection) {
    lista.remove_row(position);
    lista.show_selected(selection);
}

void TfrmDaxRenomeia::list_cleared() { lista.clear_rows(); }
void TfrmDaxRenomeia::list_selected(int position) { lista.show_selected(position); }
