// SPDX-License-Identifier: GPL-3.0-or-later
// The run state of the program and every command behind the main window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FileSystem.h"
#include "Journal.h"
#include "MainView.h"
#include "NameMemory.h"
#include "NameTokens.h"
#include "PhotoKinds.h"
#include "PhotoList.h"
#include "RenameStep.h"
#include "Translate.h"

namespace core {

inline const std::string NomeDoPrograma = "Dax Photo Zazoruv";
// The texts below are the keys of their translations: show them through tr().
inline const std::string Versao = tr_mark("Version 1.0/CDN 3748-10 (Metr\u00f4 Bel\u00e9m - Cidade L\u00edder)");

inline const std::string kRenameErrorText = tr_mark(
    "N\u00e3o foi poss\u00edvel renomear! Verifique se voc\u00ea n\u00e3o digitou um nome de arquivo "
    "inv\u00e1lido (n\u00e3o pode usar barra nem dois pontos). Em alguns casos pode ser problema "
    "com caracteres em Unicode no caminho do arquivo.");
inline const std::string kRenameErrorCaption = tr_mark("Erro");
inline const std::string kDoneText = tr_mark("Done:)");

struct Options {
    bool ManterProporcao = true;
    bool AjustarImagem = true;
    bool ExcluirProntas = true;
    bool TrocarEspaco = true;
    bool RenameCompanions = true;  // the files that go with a photo are renamed with it
    bool SuggestNames = true;      // names typed before are offered while a name is typed
};

// What the window shows for the files that go with a photo: "+ CR2, XMP", each extension once, or
// empty when there are none.
std::string companions_text(const std::vector<std::string>& companions);

class Renamer {
public:
    Renamer(MainView& view, FileSystem& fs);
    Renamer(const Renamer&) = delete;
    Renamer& operator=(const Renamer&) = delete;

    // Shows the selected entry: its picture, base name and extension. A picture that cannot be
    // loaded still leaves the fields filled and ArquivoAtual set, then the failure goes on.
    void listaClick();
    // Moves the selection by step, wrapping at both ends ("Done:)" when passing the last), and shows it.
    void VaiPraFoto(int step, bool focusName);
    // Blanks the picture, the name and extension fields, and forgets ArquivoAtual.
    void LimpaTudo();
    // The completion notice.
    void PerguntaSeQuerAbrirPasta();

    // Renames the shown photo in its folder to prefix + name + suffix + extension, never over another
    // file, and brings up the next photo.
    void btVaiClick();
    // Enter while nothing of the photo is on screen yet: a beep, and the line under the list says why
    // until photo_on_screen().
    void photo_not_on_screen_yet();
    // Something of the photo is on screen: its date and camera, read with it, go under the list.
    void photo_on_screen();

    // The name, the prefix or the suffix was edited: the name typed before that completes what is
    // typed is offered under the list ("Tab: beach"), and the date the tokens would take is shown.
    void fields_edited();
    // Tab, or Right at the end of the name: the name offered goes into the field, the cursor after
    // it. False when none is offered, and the key keeps its usual meaning.
    bool take_suggestion();
    // Up (older = +1) and Down (-1) in the name field: the names typed before, newest first, then
    // back down to what was typed. False when no name was typed before; a beep past either end.
    bool recall_name(int older);

    // Records every rename in the journal from now on, and offers the renames of earlier runs it
    // holds for taking back. Says in one box what start-up put right, when it did, and once why
    // renames are not recorded, when they cannot be.
    void use_journal(Journal& journal);
    // Reads what identifies a file's shot through these from now on, to find a live photo's video
    // under another name; without them names alone say which files go with a photo.
    void use_shot_identifiers(ShotIdentifiers& identifiers) { m_shot_identifiers = &identifiers; }

    // Ctrl+Z: a name typed since the photo came up is put back first; only then is a rename taken back.
    void undo();
    // Takes back the newest rename not yet taken back, of this run or of an earlier one: every file
    // it renamed gets its old name again, never over another file, and the photo's entry comes back
    // and is shown ready for a new name. A rename whose files are not all where and what they were,
    // or whose old names are taken, is not taken back: a box says why, and it is passed over.
    void undo_rename();
    bool can_undo() const { return !m_done.empty(); }
    // Makes the rename taken back last again; its entry leaves the list as after a rename.
    void redo_rename();
    bool can_redo() const { return !m_undone.empty(); }

    // Appends the paths not listed yet, then shows the first entry of the list ready for a name
    // (its whole name selected, the focus in the name field). With companion files on, a RAW file
    // whose camera picture of the same shot comes in beside it is not listed: it goes with that picture.
    void add_images(const std::vector<std::string>& paths);
    // Asks first when more than one photo is listed, then empties the list and the view.
    void clear_list();
    // Writes the list to a file, one path a line.
    void save_list(const std::string& path);
    // Replaces the list with the lines of a file and shows the first entry ready for a name.
    void load_list(const std::string& path);
    // Replaces the list with these entries and shows the one at `shown` ready for a name.
    void use_list(std::vector<std::string> entries, int shown = 0);
    // A click on a list entry: selects it and shows it.
    void show_entry(int position);
    // Takes the selected entry off the list (the file stays as it is); the next entry comes up as
    // after a rename.
    void remove_entry();

    // What the window's watch on a folder saw another program do to the file at path. The next rename
    // goes by it at once; the line under the list follows with refresh_companions().
    void folder_changed(const std::string& path, EntryChange change) { m_fs.entry_changed(path, change); }
    // Looks again which files go with the photo shown, for the line under the list: after its folder
    // was read in the background, or changed.
    void refresh_companions();

    void toggle_option(Option option);
    bool option(Option option) const;
    // What the name field receives for a typed character.
    char32_t filter_typed(char32_t typed) const;

    // What the window shows of the run.
    const PhotoList& photo_list() const { return lista; }
    // The photo shown last (ArquivoAtual): its path as listed, "" when none.
    const std::string& current_photo() const { return ArquivoAtual; }

private:
    // Tests set up a list state no command leaves.
    friend class RenamerProbe;

    struct RemovedEntry {
        int position;  // where it was when it left the list
        std::string text;
    };
    struct DoneRename {
        Move photo;                   // from the entry's text to the photo's new path
        std::vector<FileMove> moves;  // every file renamed, the photo among them
        int position;             // of the entry in the list when it was renamed, -1 when it was not there
        bool removed;             // the entry left the list
        long journal_id;          // the rename's number in the journal, 0 without one
        std::vector<RemovedEntry> companions_removed = {};  // in the order they left, before the photo's
        bool leaves_list = true;  // a rename that takes entries out of the list when the option says so
        bool earlier_run = false;  // made by an earlier run of the program
    };
    // A photo renamed with its date taken known, for telling apart the photos of one second.
    struct RenamedShot {
        std::string photo;  // its path before the rename
        ShotTime when;
    };

    void record_rename(const RenameStepResult& step, int position, bool removed,
                       std::vector<RemovedEntry> companions_removed);
    // What a rename that split its group leaves: the boxes, the photo's entry where the photo is now,
    // and what stands recorded for taking back.
    void show_split(const RenameStepResult& step);
    // Moves every file of a rename back, or forth again, all or none; says why in a box when it
    // cannot, and then passes the rename over. The number the journal gave it when the files moved.
    std::optional<long> replay_rename(const DoneRename& done, TransactionKind kind);
    // A box for each file a failure left neither under its old name nor its new one.
    void tell_stranded(const std::vector<Stranded>& stranded);
    void show_name(const std::string& text);
    RenameRecord& record() {
        if (m_journal) return *m_journal;
        return m_no_record;
    }
    void tell_journal_trouble();
    int position_of_renamed() const;
    std::vector<RemovedEntry> remove_companion_entries(const std::vector<FileMove>& moves, int& position);
    void show_companions();
    // The files that go with the photo shown, from its folder's listing as it stands.
    std::vector<std::string> companions_now();
    // Has the folders of the photo shown and of those that can come next watched and listed ahead.
    void keep_folders_listed(const std::string& shown, const std::vector<std::string>& next);
    // "IMG_1003.JPG → beach_1.JPG (+ CR2, XMP)": a rename's file names, the photo's first.
    static std::string rename_text(const std::vector<FileMove>& moves);
    void remove_renamed_and_show_next(int position);
    void go_to(Landing landing, bool focus_name);

    // Shows the entry at position, ready for a name, as a photo comes up when work starts.
    void show_ready(int position);
    // The line under the list: the files that go with the photo shown, what the last command did,
    // and how many photos are left.
    void show_status();
    // What the view has read of the photo shown: its date and camera for the line under the list.
    void read_details();
    // The prefix and suffix with their tokens replaced for the photo shown, from what is known of it now.
    TypedName with_tokens_replaced(TypedName typed);
    std::optional<ShotTime> shot_time(const std::optional<PhotoDetails>& details);
    bool shares_second(const ShotTime& when);
    // A name typed before as typing it now would give it: its spaces follow the space option.
    std::string as_typed_now(std::string name) const;
    void tell(std::string what_happened, bool with_count = false);
    // Why a key did nothing: said until the next photo comes up.
    void note(std::string why);

    PhotoList lista;
    std::string ArquivoAtual;
    std::string Pasta;
    Options options;

    MainView& m_view;
    FileSystem& m_fs;
    std::string m_companions_shown;  // "+ CR2, XMP" for the photo shown
    // The files that go with it, found in the listing of that version (0: none kept to compare).
    std::vector<std::string> m_companions;
    std::uint64_t m_companions_version = 0;
    std::string m_what_happened;     // "IMG_1003.JPG → beach_1.JPG (+ CR2, XMP)"
    bool m_with_count = false;       // what happened changed how many photos are left
    bool m_passing_note = false;     // what happened is only why a key did nothing
    Journal* m_journal = nullptr;
    ShotIdentifiers* m_shot_identifiers = nullptr;
    NoRecord m_no_record;
    std::vector<DoneRename> m_done;
    std::vector<DoneRename> m_undone;  // taken back, newest last, until the next rename
    std::string m_name_shown;          // what the program last put in the name field

    NameMemory m_names;                     // the names typed before, of this run and earlier ones
    std::string m_suggestion;               // what Tab puts in the name field; "" when nothing is offered
    int m_recalled = -1;                    // which of the names typed before Up brought, newest 0; -1 none
    std::string m_recalled_text;            // what Up or Down last put in the name field
    std::string m_before_recall;            // what the field held before Up
    bool m_tokens_in_use = false;           // the prefix or suffix holds a token
    bool m_date_tokens = false;             // … one the photo's date gives
    std::optional<PhotoDetails> m_details;  // of the photo shown, once read
    std::string m_taken_shown;              // "Taken 2026-07-14 09:30", or the file's date when a token takes it
    std::string m_camera_shown;             // "Canon EOS R6"
    std::vector<RenamedShot> m_renamed_shots;
};

}  // namespace core
