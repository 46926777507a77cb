// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the picture on the left, the photo list on the right, the fields and buttons below,
// the menu above. Every command forwards to the renaming core.
#pragma once

#include <gtkmm.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/FileSystem.h"
#include "core/MainView.h"
#include "core/Renamer.h"
#include "ui/DisplayText.h"
#include "ui/EnterKey.h"
#include "ui/FileDialogs.h"
#include "ui/FolderWatch.h"
#include "ui/PhotoListView.h"
#include "ui/PictureView.h"

class TFormSobre;

class TfrmDaxRenomeia : public Gtk::Window, public core::MainView {
public:
    // The picture view takes the head start's reader, when there is one.
    explicit TfrmDaxRenomeia(core::FileSystem& file_system, ui::PictureView::HeadStart head_start = {});
    // The picture view's size when the window comes up at the size it was drawn: what a photo read
    // before the window exists is read for.
    static picture::Size first_view_size();

    // The About window the Help menu shows; the main window does not own it.
    void use_about_window(TFormSobre& about) { m_about = &about; }
    // Records renames in the journal; what it says about earlier runs comes up once the window is on screen.
    void use_journal(core::Journal& journal);
    // The listings the core's file system keeps: the line under the list looks again each time they
    // have read a folder.
    void use_folder_listings(core::FolderListings& listings) { m_folder_watch.listen_to(listings); }
    // Reads what identifies a file's shot through these, to find a live photo's video under another name.
    void use_shot_identifiers(core::ShotIdentifiers& identifiers) { renamer.use_shot_identifiers(identifiers); }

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
    void name_cursor_to_end() override;
    void load_picture(const std::string& path, const std::vector<std::string>& read_ahead) override;
    void clear_picture() override;
    std::optional<core::PhotoDetails> photo_details(const std::string& path) override { return img.details_of(path); }
    void set_proportional(bool on) override;
    void set_stretch(bool on) override;
    void set_checked(core::Option option, bool on) override;
    void message_box(const std::string& text, const std::string& caption, int flags) override;
    std::string caption() const override;
    void set_undo_available(bool available) override;
    void set_redo_available(bool available) override;
    void set_status_text(const std::string& text) override;
    void watch_folders(const std::vector<std::string>& folders) override { m_folder_watch.watch(folders); }
    bool confirm(const std::string& question) override { return ask_yes_no(question); }
    void beep() override { nome.error_bell(); }

    // core::ListObserver: the list box follows the core's list.
    void list_inserted(const std::vector<std::string>& entries, int first, int count, int selection) override;
    void list_removed(int position, int selection) override;
    void list_cleared() override;
    void list_selected(int position) override;

    // The window's size when it was created; it never stays smaller.
    int LarguraInicial = 0;
    int AlturaInicial = 0;

    // Controls, named as the program's designers named them, each with the caption it shows.
    Gtk::MenuBar menux;
    Gtk::MenuItem MenuItem4;                         // "List"
    Gtk::MenuItem MenuItem13;                        // "Add images..."
    Gtk::SeparatorMenuItem MenuItem15;               // ---
    Gtk::MenuItem MenuItem17;                        // "Save list..."
    Gtk::MenuItem MenuItem16;                        // "Load list..."
    Gtk::MenuItem MenuItem6;                         // "Settings"
    Gtk::MenuItem MenuItem8;                         // "Clear list"
    Gtk::SeparatorMenuItem MenuItem1;                // ---
    Gtk::CheckMenuItem menuManterProporcao;          // "Maintain aspect ratio"
    Gtk::CheckMenuItem menuAjustarImagem;            // "Adjust image (to fit the entire screen)", hidden
    Gtk::SeparatorMenuItem MenuItem19;               // ---
    Gtk::CheckMenuItem menuExcluirDaListaAsProntas;  // "Delete from the list the ready images", hidden
    Gtk::CheckMenuItem menuTrocarEspacoPorSub;       // "Replace space with underscore (_)"
    Gtk::MenuItem MenuItem7;                         // "Help"
    Gtk::MenuItem menuSobre;                         // "About"
    Gtk::SeparatorMenuItem MenuItem9;                // ---
    Gtk::MenuItem MenuItem3;                         // "How to use..."
    Gtk::SeparatorMenuItem MenuItem5;                // ---
    Gtk::MenuItem MenuItem10;                        // "Orvanto"
    Gtk::MenuItem MenuItem11;                        // the partner's name

    Gtk::HPaned Splitter1;  // the picture on the left, the list on the right
    ui::PictureView img;    // the photo on screen
    ui::PhotoListView lista;

    Gtk::Fixed Panel1;      // below: the fields and buttons
    Gtk::Entry nome;        // the new name, without prefix, suffix and extension
    Gtk::Entry extensao;    // the extension, with its dot
    Gtk::Entry txtPrefixo;  // after "Prefix:"
    Gtk::Entry txtSufixo;   // after "Suffix:"
    Gtk::Button btVai;      // "Go!"
    Gtk::Button btPrev;     // "<<"
    Gtk::Button btNext;     // ">>"
    Gtk::Button btVai1;     // "Add images..."
    Gtk::Label Label1;      // "Prefix:"
    Gtk::Label Label2;      // "Suffix:"

    core::Renamer renamer;

protected:
    // What tests reach through a subclass, and nothing else needs: the entries added for working
    // from the keyboard and the companions option, the list's column, the file dialogs, and the
    // modal questions.
    Gtk::MenuItem m_previous_photo_item;   // "Previous photo"
    Gtk::MenuItem m_next_photo_item;       // "Next photo"
    Gtk::MenuItem m_undo_rename_item;      // "Undo rename"
    Gtk::MenuItem m_redo_rename_item;      // "Redo rename"
    Gtk::MenuItem m_remove_item;           // "Remove from list"
    Gtk::MenuItem m_quit_item;             // "Quit"
    Gtk::CheckMenuItem m_companions_item;  // "Rename companion files (RAW, sidecar, video) too"
    Gtk::CheckMenuItem m_suggest_item;     // "Suggest names typed before"
    Gtk::VBox m_list_column;               // the list, and under it the line that says how things stand
    Gtk::ScrolledWindow m_lista_scroll;
    Gtk::Label m_status;  // "+ CR2, XMP  ·  IMG_1003.JPG → beach_1.JPG  ·  41 photos left"
    ui::FileDialogs m_dialogs;
    // Runs a file dialog and gives the chosen file names, none when it was cancelled.
    virtual std::vector<std::string> run_file_dialog(Gtk::FileChooserDialog& dialog);
    // Asks a yes-or-no question in a modal box.
    virtual bool ask_yes_no(const std::string& question);

private:
    // One row for each option: its check mark in the menu, and the connection of the mark's toggling
    // to the core, blocked while the core sets the mark.
    struct OptionItem {
        core::Option option;
        Gtk::CheckMenuItem* item;
        sigc::connection toggled;
    };

    void build_menu();
    void build_panel();
    void place_field_labels();
    void connect_handlers();
    bool turn_page(GdkEventKey* key);
    bool names_typed_before(GdkEventKey* key);
    bool type_into_name(GdkEventKey* key);
    bool undo_key(GdkEventKey* key);
    bool list_key(GdkEventKey* key);
    std::string choose_list_to_save();

    Gtk::VBox m_layout;
    // Separators of the entries added at the end of "List" and "Settings".
    Gtk::SeparatorMenuItem m_go_separator, m_undo_separator, m_quit_separator, m_companions_separator;
    Gtk::Menu m_list_menu, m_settings_menu, m_help_menu;
    Glib::RefPtr<Gtk::AccelGroup> m_shortcuts;
    std::array<OptionItem, 6> m_options;
    core::FileSystem& m_file_system;
    TFormSobre* m_about = nullptr;
    ui::ExactText m_nome_text, m_extensao_text;
    ui::EnterKey m_enter;
    ui::FolderWatch m_folder_watch{renamer};
};
