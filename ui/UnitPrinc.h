// The main window: the picture on the left, the photo list on the right, the fields and buttons below,
// the menu above. Every command forwards to the renaming core.
#pragma once

#include <gtkmm.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/FileSystem.h"
#include "core/MainView.h"
#include "core/Renamer.h"
#include "ui/DisplayText.h"
#include "ui/EnterKey.h"
#include "ui/PhotoListView.h"
#include "ui/PictureView.h"

class TFormSobre;

class TfrmDaxRenomeia : public Gtk::Window, public core::MainView {
public:
    explicit TfrmDaxRenomeia(core::FileSystem& file_system);

    // The About window the Help menu shows; the main window does not own it.
    void use_about_window(TFormSobre& about) { m_about = &about; }
    // Records renames in the journal; what it says about earlier runs comes up once the window is on screen.
    void use_journal(core::Journal& journal);

    // Event handlers, named after their control and event.
    void FormCreate();
    bool FormResize(GdkEventConfigure* event);
    bool nomeKeyDown(GdkEventKey* key);
    bool nomeKeyPress(GdkEventKey* key);
    void btVaiClick();
    void btPrevClick();
    void btNextClick();
    void listaClick();
    void MenuItem13Click();
    void MenuItem17Click();
    void MenuItem16Click();
    void MenuItem8Click();
    void menuManterProporcaoClick();
    void menuAjustarImagemClick();
    void menuExcluirDaListaAsProntasClick();
    void menuTrocarEspacoPorSubClick();
    void companions_item_toggled();
    void menuSobreClick();
    void MenuItem3Click();
    void MenuItem10Click();
    void MenuItem11Click();
    // Adds the photos the dropped addresses name (files, and the photos inside folders).
    void FormDropFiles(const std::vector<std::string>& uris);

    // core::MainView
    core::TypedName typed_name() const override;
    void set_name_text(const std::string& text) override;
    void set_extension_text(const std::string& text) override;
    void select_all_name() override;
    void focus_name() override;
    void load_picture(const std::string& path, const std::vector<std::string>& read_ahead) override;
    void clear_picture() override;
    void set_proportional(bool on) override;
    void set_stretch(bool on) override;
    void set_checked(core::Option option, bool on) override;
    void message_box(const std::string& text, const std::string& caption, int flags) override;
    std::string caption() const override;
    void set_undo_available(bool available) override;
    void set_redo_available(bool available) override;
    void set_companions_text(const std::string& text) override;

    // core::ListObserver: the list box follows the core's list.
    void list_inserted(const std::vector<std::string>& entries, int first, int count, int selection) override;
    void list_removed(int position, int selection) override;
    void list_cleared() override;
    void list_selected(int position) override;

    // The window's size when it was created; it never stays smaller.
    int LarguraInicial = 0;
    int AlturaInicial = 0;

    // Controls, named as the program's designers named them.
    Gtk::VBox m_layout;
    Gtk::MenuBar menux;
    Gtk::MenuItem MenuItem4, MenuItem13, MenuItem17, MenuItem16;
    Gtk::SeparatorMenuItem MenuItem15;
    Gtk::MenuItem MenuItem6, MenuItem8;
    Gtk::SeparatorMenuItem MenuItem1, MenuItem19;
    Gtk::CheckMenuItem menuManterProporcao, menuAjustarImagem, menuExcluirDaListaAsProntas, menuTrocarEspacoPorSub;
    Gtk::MenuItem MenuItem7, menuSobre, MenuItem3, MenuItem10, MenuItem11;
    Gtk::SeparatorMenuItem MenuItem9, MenuItem5;
    // Entries added for working from the keyboard, at the end of "List".
    Gtk::SeparatorMenuItem m_go_separator, m_undo_separator, m_quit_separator;
    Gtk::MenuItem m_previous_photo_item, m_next_photo_item, m_undo_rename_item, m_redo_rename_item, m_quit_item;
    // Added at the end of "Settings".
    Gtk::SeparatorMenuItem m_companions_separator;
    Gtk::CheckMenuItem m_companions_item;
    Gtk::Menu m_list_menu, m_settings_menu, m_help_menu;
    Glib::RefPtr<Gtk::AccelGroup> m_shortcuts;

    Gtk::HPaned Splitter1;
    ui::PictureView img;
    Gtk::VBox m_list_column;
    Gtk::ScrolledWindow m_lista_scroll;
    ui::PhotoListView lista;
    // Under the list: the files that go with the photo shown ("+ CR2, XMP").
    Gtk::Label m_companions;

    Gtk::Fixed Panel1;
    Gtk::Entry nome, extensao, txtPrefixo, txtSufixo;
    Gtk::Button btVai, btPrev, btNext, btVai1;
    Gtk::Label Label1, Label2;

    // The three file dialogs, built the first time they are wanted: building them costs more than
    // the whole rest of the window, and start-up should not wait for it.
    Gtk::FileChooserDialog& abreMulti();
    Gtk::FileChooserDialog& abre();
    Gtk::FileChooserDialog& salva();

    core::Renamer renamer;

protected:
    // Runs a file dialog and gives the chosen file names, none when it was cancelled.
    virtual std::vector<std::string> run_file_dialog(Gtk::FileChooserDialog& dialog);
    // Asks a yes-or-no question in a modal box.
    virtual bool ask_yes_no(const std::string& question);

private:
    // The dialog in this slot, built and set up the first time.
    Gtk::FileChooserDialog& file_dialog(std::optional<Gtk::FileChooserDialog>& dialog, const char* title,
                                        Gtk::FileChooserAction action,
                                        const std::function<void(Gtk::FileChooserDialog&)>& set_up);
    void build_menu();
    void build_panel();
    void add_shortcuts();
    void connect_handlers();
    bool turn_page(GdkEventKey* key);
    bool undo_key(GdkEventKey* key);
    void take_drop(const Glib::RefPtr<Gdk::DragContext>& context, int x, int y, const Gtk::SelectionData& data,
                   guint info, guint time);
    std::string choose_list_to_save();
    void type_into_name(char32_t character);

    core::FileSystem& m_file_system;
    TFormSobre* m_about = nullptr;
    ui::ExactText m_nome_text, m_extensao_text;
    ui::EnterKey m_enter;
    std::optional<Gtk::FileChooserDialog> m_abreMulti, m_abre, m_salva;
    std::array<sigc::connection, 5> m_option_toggled;  // by core::Option
};
