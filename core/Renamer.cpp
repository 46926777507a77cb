// SPDX-License-Identifier: GPL-3.0-or-later
#include "Renamer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "ListFile.h"
#include "Paths.h"
#include "PhotoKinds.h"

namespace core {

namespace {

// Why Enter renamed nothing, said under the list: short, for the list's width.
constexpr const char* kNotOnScreenYet = tr_mark("Photo not on screen yet");
constexpr const char* kNoneSelected = tr_mark("No photo selected");

// The places where a failure is expected and must pass without a word all go through here.
// True when the work finished.
template <class Work>
bool ignoring_failure(Work&& work) {
    try {
        work();
        return true;
    } catch (...) {
        return false;
    }
}

bool& flag(Options& options, Option option) {
    switch (option) {
        case Option::ManterProporcao: return options.ManterProporcao;
        case Option::AjustarImagem: return options.AjustarImagem;
        case Option::ExcluirProntas: return options.ExcluirProntas;
        case Option::RenameCompanions: return options.RenameCompanions;
        case Option::SuggestNames: return options.SuggestNames;
        case Option::TrocarEspaco: break;
    }
    return options.TrocarEspaco;
}

}  // namespace

std::string companions_text(const std::vector<std::string>& companions) {
    std::vector<std::string> kinds;
    for (const std::string& path : companions) {
        std::string kind = fold_ascii_case(extension(path));
        if (!kind.empty()) kind.erase(0, 1);
        if (!kind.empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
    }
    std::string text;
    for (const std::string& kind : kinds) text += (text.empty() ? "+ " : ", ") + kind;
    return text;
}

Renamer::Renamer(MainView& view, FileSystem& fs) : m_view(view), m_fs(fs) { lista.set_observer(&view); }

void Renamer::listaClick() {
    if (lista.ItemIndex() == -1) return;
    ArquivoAtual.clear();
    const std::string path = lista.get(lista.ItemIndex());
    // Why Enter did nothing is over once a photo comes up.
    if (m_passing_note) m_what_happened.clear();
    m_passing_note = false;
    auto fill_fields = [&] {
        ArquivoAtual = path;
        m_recalled = -1;
        show_name(base_name(path));
        m_view.set_extension_text(extension(path));
        read_details();
        show_companions();
    };
    const std::vector<std::string> next = neighbours_of(lista);
    keep_folders_listed(path, next);
    try {
        m_view.load_picture(path, next);
    } catch (...) {
        // The photo can still be renamed even when it cannot be seen.
        fill_fields();
        throw;
    }
    fill_fields();
}

void Renamer::VaiPraFoto(int step, bool focusName) {
    if (lista.count() == 0) return;
    go_to(lista.step_from(lista.ItemIndex(), step), focusName);
}

void Renamer::go_to(Landing landing, bool focus_name) {
    if (landing.past_the_last) PerguntaSeQuerAbrirPasta();
    lista.SetItemIndex(landing.position);
    listaClick();
    if (focus_name) {
        m_view.select_all_name();
        m_view.focus_name();
    }
}

void Renamer::LimpaTudo() {
    m_view.clear_picture();
    show_name("");
    m_view.set_extension_text("");
    ArquivoAtual.clear();
    keep_folders_listed("", {});
    read_details();
    show_companions();
}

void Renamer::keep_folders_listed(const std::string& shown, const std::vector<std::string>& next) {
    std::vector<std::string> folders;
    if (!shown.empty()) folders.push_back(folder_part(shown));
    for (const std::string& path : next)
        if (std::find(folders.begin(), folders.end(), folder_part(path)) == folders.end())
            folders.push_back(folder_part(path));
    // Watched before it is read, so that no change falls between the reading and the watch.
    m_view.watch_folders(folders);
    m_fs.list_ahead(folders);
}

void Renamer::show_companions() {
    m_companions.clear();
    m_companions_version = 0;
    // Until its folder has been read in the background, the line says nothing of the photo's files:
    // refresh_companions() comes once it has.
    if (options.RenameCompanions && !ArquivoAtual.empty()) {
        const FileSystem::ListingState listing = m_fs.listing_state(folder_part(ArquivoAtual));
        if (listing.ready) {
            m_companions = companions_of(m_fs, ArquivoAtual, m_shot_identifiers);
            m_companions_version = listing.version;
        }
    }
    m_companions_shown = companions_text(m_companions);
    show_status();
}

void Renamer::refresh_companions() {
    // A folder of 9,999 photos takes a while to look through: not again while its listing stands.
    if (m_companions_version != 0 && !ArquivoAtual.empty() &&
        m_fs.listing_state(folder_part(ArquivoAtual)).version == m_companions_version)
        return;
    show_companions();
}

std::vector<std::string> Renamer::companions_now() {
    const FileSystem::ListingState listing = m_fs.listing_state(folder_part(ArquivoAtual));
    if (m_companions_version != 0 && listing.ready && listing.version == m_companions_version) return m_companions;
    return companions_of(m_fs, ArquivoAtual, m_shot_identifiers);
}

void Renamer::tell(std::string what_happened, bool with_count) {
    m_passing_note = false;
    m_what_happened = std::move(what_happened);
    m_with_count = with_count;
    show_status();
}

void Renamer::note(std::string why) {
    tell(std::move(why));
    m_passing_note = true;
}

void Renamer::show_status() {
    std::string text;
    auto add = [&](const std::string& part) {
        if (!part.empty()) text += (text.empty() ? "" : "  \u00b7  ") + part;
    };
    // What is offered first, while it is typed: Tab takes it.
    if (!m_suggestion.empty()) add(fill(tr("Tab: %1"), {m_suggestion}));
    add(m_companions_shown);
    // The line is narrow: the shot's date and camera come early when the name takes them, else last.
    auto add_shot = [&] {
        add(m_taken_shown);
        add(m_camera_shown);
    };
    if (m_tokens_in_use) add_shot();
    // The count before what happened, which is what may be cut short.
    if (!m_what_happened.empty() && m_with_count)
        add(tr_n("%1 photo left", "%1 photos left", static_cast<unsigned long>(lista.count())));
    add(m_what_happened);
    if (!m_tokens_in_use) add_shot();
    m_view.set_status_text(text);
}

void Renamer::read_details() {
    m_details = ArquivoAtual.empty() ? std::nullopt : m_view.photo_details(ArquivoAtual);
    m_taken_shown.clear();
    m_camera_shown.clear();
    if (!m_details) return;
    if (const std::optional<ShotTime> taken = parse_exif_time(m_details->taken))
        m_taken_shown = fill(tr("Taken %1"), {shown_time(*taken)});
    else if (const std::optional<ShotTime> file_time = m_date_tokens ? shot_time(m_details) : std::nullopt)
        // Said only when a token takes it: a file's date is seldom the day a photo was taken.
        m_taken_shown = fill(tr("File date %1"), {shown_time(*file_time)});
    m_camera_shown = camera_text(m_details->camera, false);
}

std::optional<ShotTime> Renamer::shot_time(const std::optional<PhotoDetails>& details) {
    if (details)
        if (std::optional<ShotTime> taken = parse_exif_time(details->taken, details->subseconds)) return taken;
    const std::optional<FileIdentity> file = m_fs.identify(ArquivoAtual);
    if (!file || !file->known()) return std::nullopt;
    return local_file_time(file->modified_ns);
}

bool Renamer::shares_second(const ShotTime& when) {
    for (const RenamedShot& renamed : m_renamed_shots)
        if (renamed.photo != ArquivoAtual && same_second(renamed.when, when)) return true;
    // The photos read ahead, the next one first: a burst's next shot is known before Enter.
    for (const std::string& path : neighbours_of(lista)) {
        if (path == ArquivoAtual) continue;
        const std::optional<PhotoDetails> details = m_view.photo_details(path);
        if (!details) continue;
        const std::optional<ShotTime> other = parse_exif_time(details->taken);
        if (other && same_second(*other, when)) return true;
    }
    return false;
}

TypedName Renamer::with_tokens_replaced(TypedName typed) {
    // Without a token the name is built as it always was.
    if (!uses_tokens(typed.prefix) && !uses_tokens(typed.suffix)) return typed;
    const std::optional<PhotoDetails> details = m_view.photo_details(ArquivoAtual);
    TokenValues values;
    values.when = shot_time(details);
    if (values.when && !values.when->subseconds.empty() &&
        (uses_time_token(typed.prefix) || uses_time_token(typed.suffix)))
        values.with_subseconds = shares_second(*values.when);
    values.camera = details ? camera_text(details->camera, options.TrocarEspaco) : std::string();
    values.n = 1 + static_cast<int>(std::count_if(m_done.begin(), m_done.end(),
                                                  [](const DoneRename& done) { return !done.earlier_run; }));
    typed.prefix = expand_tokens(typed.prefix, values);
    typed.suffix = expand_tokens(typed.suffix, values);
    return typed;
}

std::string Renamer::as_typed_now(std::string name) const {
    if (options.TrocarEspaco) std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

void Renamer::fields_edited() {
    const TypedName typed = m_view.typed_name();
    m_tokens_in_use = uses_tokens(typed.prefix) || uses_tokens(typed.suffix);
    const bool date_tokens = uses_date_tokens(typed.prefix) || uses_date_tokens(typed.suffix);
    if (date_tokens != m_date_tokens) {
        m_date_tokens = date_tokens;
        read_details();
    }
    // The name the photo came up with, and one brought back with Up or Down, were not typed.
    const bool typed_now = typed.name != m_name_shown && !(m_recalled >= 0 && typed.name == m_recalled_text);
    m_suggestion.clear();
    if (options.SuggestNames && typed_now) {
        m_suggestion = as_typed_now(m_names.suggestion(typed.name));
        // Offered only when it adds to what is typed.
        if (m_suggestion == typed.name) m_suggestion.clear();
    }
    show_status();
}

bool Renamer::take_suggestion() {
    if (m_suggestion.empty()) return false;
    const std::string taken = m_suggestion;
    m_view.set_name_text(taken);
    m_view.name_cursor_to_end();
    return true;
}

bool Renamer::recall_name(int older) {
    const std::vector<std::string> names = m_names.newest_first();
    if (names.empty()) return false;
    const std::string typed = m_view.typed_name().name;
    // Anything typed since the last step starts the steps anew from it.
    if (m_recalled < 0 || typed != m_recalled_text) {
        m_recalled = -1;
        m_before_recall = typed;
    }
    const int next = m_recalled + older;
    if (next < -1 || next >= static_cast<int>(names.size())) {
        m_view.beep();
        return true;
    }
    m_recalled = next;
    m_recalled_text = next < 0 ? m_before_recall : as_typed_now(names[static_cast<size_t>(next)]);
    m_view.set_name_text(m_recalled_text);
    // Back to the name the photo came up with: selected, as it came, ready to be typed over.
    if (next < 0 && m_recalled_text == m_name_shown)
        m_view.select_all_name();
    else
        m_view.name_cursor_to_end();
    return true;
}

std::string Renamer::rename_text(const std::vector<FileMove>& moves) {
    if (moves.empty()) return {};
    auto name = [](const std::string& path) { return path.substr(folder_part(path).size()); };
    std::string text = name(moves.front().move.from) + " \u2192 " + name(moves.front().move.to);
    std::vector<std::string> others;
    for (size_t i = 1; i < moves.size(); ++i) others.push_back(moves[i].move.to);
    if (!others.empty()) text += " (" + companions_text(others) + ")";
    return text;
}

void Renamer::PerguntaSeQuerAbrirPasta() {
    // A card pulled once "Done:)" is on screen holds every new name.
    m_fs.wait_until_durable();
    m_view.message_box(tr(kDoneText), m_view.caption(), MB_NOICON);
}

void Renamer::show_name(const std::string& text) {
    m_name_shown = text;
    m_suggestion.clear();
    m_view.set_name_text(text);
}

void Renamer::btVaiClick() {
    if (lista.ItemIndex() == -1) {
        // Photos listed, none of them selected: Enter says why it does nothing.
        if (lista.count() > 0) {
            m_view.beep();
            note(tr(kNoneSelected));
        }
        return;
    }
    const TypedName typed = m_view.typed_name();
    if (typed.name.empty()) return;
    Pasta = folder_part(ArquivoAtual);

    std::vector<std::string> companions = options.RenameCompanions ? companions_now() : std::vector<std::string>();
    // A file gone a moment ago, before the watch on its folder said so, is no longer of the group.
    std::erase_if(companions, [&](const std::string& companion) {
        const std::string encoded = m_fs.to_filename_encoding(companion);
        const bool gone = !m_fs.exists(companion) && (encoded == companion || !m_fs.exists(encoded));
        if (gone) m_fs.entry_changed(companion, EntryChange::Went);
        return gone;
    });
    // The name the photo came up with was not typed: it is no name to offer again.
    const std::string typed_name = typed.name != m_name_shown ? typed.name : std::string();
    const TypedName replaced = with_tokens_replaced(typed);
    const RenameStepResult step =
        rename_group(m_fs, record(), ArquivoAtual, companions, replaced, options.RenameCompanions, typed_name);
    tell_journal_trouble();
    switch (step.outcome) {
        case StepOutcome::Refused:
            // Every name tried was taken, though the folder said it was free: another program is at
            // work there, or the drive answers one thing and does another.
            if (step.error == EEXIST)
                m_view.message_box(fill(tr("No free name was found for \"%1\": the names tried kept being taken. "
                                           "Nothing was renamed."),
                                        {target_path(ArquivoAtual, replaced, 0)}),
                                   m_view.caption(), MB_ICONERROR);
            else
                m_view.message_box(tr(kRenameErrorText), tr(kRenameErrorCaption), MB_ICONERROR);
            return;
        case StepOutcome::Clash:
            m_view.message_box(fill(tr("\"%1\" and \"%2\" would both be called \"%3\", so nothing was renamed. "
                                       "Rename or remove one of them, or switch off Settings \u203a Rename companion "
                                       "files, then press Enter again."),
                                    {step.clash[0], step.clash[1], step.clash[2]}),
                               m_view.caption(), MB_ICONERROR);
            return;
        case StepOutcome::Split:
            show_split(step);
            return;
        case StepOutcome::Renamed:
        case StepOutcome::RenamedUnderConvertedNames:
            break;
    }
    m_names.remember(typed_name);
    if (m_details)
        if (const std::optional<ShotTime> taken = parse_exif_time(m_details->taken))
            m_renamed_shots.push_back({ArquivoAtual, *taken});
    int position = position_of_renamed();
    m_what_happened = rename_text(step.moves);
    m_with_count = true;
    // Renamed under the converted names: the list and the view stay as they are.
    if (step.outcome == StepOutcome::RenamedUnderConvertedNames || !options.ExcluirProntas) {
        record_rename(step, position, false, {});
        show_status();
        if (step.outcome == StepOutcome::Renamed) VaiPraFoto(1, true);
        return;
    }
    // The files renamed with the photo leave the list with it: none of them can come up next.
    std::vector<RemovedEntry> companions_removed;
    if (position >= 0) companions_removed = remove_companion_entries(step.moves, position);
    record_rename(step, position, position >= 0, std::move(companions_removed));
    remove_renamed_and_show_next(position);
}

void Renamer::photo_not_on_screen_yet() {
    m_view.beep();
    note(tr(kNotOnScreenYet));
}

void Renamer::photo_on_screen() {
    // Read with what is on screen, unless the photo could not be read at all.
    if (!m_details && !ArquivoAtual.empty()) {
        read_details();
        if (m_details) show_status();
    }
    if (m_passing_note && m_what_happened == tr(kNotOnScreenYet)) tell("");
}

void Renamer::tell_stranded(const std::vector<Stranded>& stranded) {
    std::string text = tr("A file could not be renamed, and not every file renamed with it could get its old name back:");
    for (const Stranded& file : stranded)
        text += "\n" + fill(tr("\"%1\" is now called \"%2\" (%3)."),
                            {file.move.from, file.move.to, std::strerror(file.error)});
    m_view.message_box(text, m_view.caption(), MB_ICONERROR);
}

void Renamer::show_split(const RenameStepResult& step) {
    tell_stranded(step.stranded);
    // The photo's entry names the photo where it is now.
    std::string photo_now = ArquivoAtual;
    for (const Stranded& file : step.stranded)
        if (file.move.from == ArquivoAtual) photo_now = file.move.to;
    for (const FileMove& move : step.moves)
        if (move.move.from == ArquivoAtual) photo_now = move.move.to;
    const int position = position_of_renamed();
    if (!step.moves.empty()) {
        m_done.push_back({{ArquivoAtual, photo_now}, step.moves, position, false, step.record_id, {}, false});
        m_undone.clear();
        m_view.set_undo_available(true);
        m_view.set_redo_available(false);
    }
    if (position >= 0 && photo_now != ArquivoAtual) {
        lista.remove(position);
        lista.insert(position, photo_now);
        lista.SetItemIndex(position);
    }
    listaClick();
}

std::vector<Renamer::RemovedEntry> Renamer::remove_companion_entries(const std::vector<FileMove>& moves,
                                                                    int& position) {
    std::vector<RemovedEntry> removed;
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const int at = lista.index_of_exact(moves[i].move.from);
        if (at < 0 || at == position) continue;
        removed.push_back({at, lista.get(at)});
        lista.remove(at);
        if (at < position) --position;
    }
    return removed;
}

void Renamer::record_rename(const RenameStepResult& step, int position, bool removed,
                            std::vector<RemovedEntry> companions_removed) {
    std::vector<FileMove> moves = step.moves;
    // The entry's text, not the system's spelling of it, is what comes back to the list.
    if (!moves.empty()) moves.front().move.from = ArquivoAtual;
    m_done.push_back({{ArquivoAtual, step.target},
                      std::move(moves),
                      position,
                      removed,
                      step.record_id,
                      std::move(companions_removed),
                      step.outcome == StepOutcome::Renamed});
    m_undone.clear();
    m_view.set_undo_available(true);
    m_view.set_redo_available(false);
}

void Renamer::use_journal(Journal& journal) {
    m_journal = &journal;
    // Earlier runs' renames come before this run's; a photo taken back comes in at the top of the list.
    std::vector<DoneRename> earlier;
    for (const RecordedRename& rename : journal.earlier_renames()) {
        earlier.push_back({rename.moves.front().move, rename.moves, 0, true, rename.id, {}, true, true});
        m_names.remember_earlier(rename.name);
    }
    m_done.insert(m_done.begin(), earlier.begin(), earlier.end());
    m_view.set_undo_available(can_undo());
    std::string text;
    if (!journal.recovered().empty()) {
        text = tr("The program stopped in the middle of a rename last time. Put right now:");
        for (const std::string& note : journal.recovered()) text.append("\n").append(note);
    }
    for (const std::string& note : journal.left_alone()) text.append(text.empty() ? "" : "\n\n").append(note);
    if (!text.empty()) m_view.message_box(text, m_view.caption(), journal.left_alone().empty() ? MB_NOICON : MB_ICONERROR);
    tell_journal_trouble();
}

void Renamer::tell_journal_trouble() {
    if (!m_journal) return;
    const std::string trouble = m_journal->take_trouble();
    if (!trouble.empty()) m_view.message_box(trouble, m_view.caption(), MB_ICONERROR);
}

std::optional<long> Renamer::replay_rename(const DoneRename& done, TransactionKind kind) {
    const bool back = kind == TransactionKind::Undo;
    const std::string& photo = back ? done.photo.from : done.photo.to;
    RenamePlan plan = {kind, done.journal_id, folder_part(photo) + base_name(photo), {}};
    for (const FileMove& move : done.moves)
        plan.moves.push_back({back ? Move{move.move.to, move.move.from} : move.move, move.identity});
    // Taken back newest first; made again in the order they were made.
    if (back) std::reverse(plan.moves.begin(), plan.moves.end());

    const ReplayResult replayed = replay(m_fs, record(), plan);
    tell_journal_trouble();
    const Move& move = replayed.at_stake;
    const std::string why = std::strerror(replayed.error);
    std::string text;
    switch (replayed.outcome) {
        case ReplayOutcome::Done: return replayed.record_id;
        case ReplayOutcome::Split: {
            // What moved stays moved, as the box says: the files still renamed are what is left to undo.
            DoneRename rest = done;
            rest.moves.clear();
            for (size_t i = 0; i < plan.moves.size(); ++i) {
                const size_t original = back ? plan.moves.size() - 1 - i : i;
                if (replayed.standing[i] != back) rest.moves.push_back(done.moves[original]);
            }
            (back ? m_done : m_undone).pop_back();
            if (!back) rest.journal_id = replayed.record_id;
            if (!rest.moves.empty()) m_done.push_back(rest);
            m_view.set_undo_available(can_undo());
            m_view.set_redo_available(can_redo());
            tell_stranded(replayed.stranded);
            return std::nullopt;
        }
        case ReplayOutcome::Missing:
        case ReplayOutcome::Failed:
            text = fill(back ? tr("Cannot undo the rename of \"%1\": %2.") : tr("Cannot redo the rename of \"%1\": %2."),
                        {move.from, why});
            break;
        case ReplayOutcome::FileChanged:
            text = fill(back ? tr("Cannot undo the rename: \"%1\" is no longer the file that was renamed.")
                             : tr("Cannot redo the rename: \"%1\" is no longer the file that was renamed."),
                        {move.from});
            break;
        case ReplayOutcome::NameTaken:
            text = fill(back ? tr("Cannot undo the rename: another file is called \"%1\" now.")
                             : tr("Cannot redo the rename: another file is called \"%1\" now."),
                        {move.to});
            break;
    }
    // Passed over from now on, so that the renames before it can still be taken back.
    if (back) {
        m_done.pop_back();
        record().pass_over(done.journal_id);
        if (can_undo()) text += " " + tr("Undo now takes back the rename before it.");
    } else {
        m_undone.pop_back();
    }
    m_view.set_undo_available(can_undo());
    m_view.set_redo_available(can_redo());
    m_view.message_box(text, m_view.caption(), MB_ICONERROR);
    return std::nullopt;
}

void Renamer::undo() {
    // A keyboard user who presses Ctrl+Z while typing means the typing.
    if (m_view.typed_name().name != m_name_shown) {
        m_view.set_name_text(m_name_shown);
        m_view.select_all_name();
        return;
    }
    undo_rename();
}

void Renamer::undo_rename() {
    if (m_done.empty()) return;
    const DoneRename done = m_done.back();
    if (!replay_rename(done, TransactionKind::Undo)) return;
    m_done.pop_back();
    m_undone.push_back(done);
    std::vector<FileMove> back;
    for (const FileMove& move : done.moves) back.push_back({{move.move.to, move.move.from}, move.identity});
    m_what_happened = fill(tr("Taken back: %1"), {rename_text(back)});
    m_with_count = true;
    show_status();
    m_view.set_undo_available(can_undo());
    m_view.set_redo_available(true);

    int position = done.position;
    if (done.removed) {
        position = std::min(position, lista.count());
        lista.insert(position, done.photo.from);
        // The entries of the files that went with it come back where they were, newest first.
        for (auto entry = done.companions_removed.rbegin(); entry != done.companions_removed.rend(); ++entry) {
            const int at = std::min(entry->position, lista.count());
            lista.insert(at, entry->text);
            if (at <= position) ++position;
        }
    } else if (position < 0 || position >= lista.count() || lista.get(position) != done.photo.from) {
        position = lista.index_of_exact(done.photo.from);
    }
    if (position < 0) return;
    lista.SetItemIndex(position);
    VaiPraFoto(0, true);
}

void Renamer::redo_rename() {
    if (m_undone.empty()) return;
    DoneRename redone = m_undone.back();
    const std::optional<long> id = replay_rename(redone, TransactionKind::Redo);
    if (!id) return;
    m_undone.pop_back();
    m_what_happened = fill(tr("Made again: %1"), {rename_text(redone.moves)});
    m_with_count = true;
    // As the rename itself did: the photo's entry and those of the files renamed with it leave the list.
    int position = lista.index_of_exact(redone.photo.from);
    redone.removed = redone.leaves_list && options.ExcluirProntas && position >= 0;
    redone.companions_removed.clear();
    if (redone.removed) redone.companions_removed = remove_companion_entries(redone.moves, position);
    redone.position = position;
    redone.journal_id = *id;
    m_done.push_back(redone);
    m_view.set_undo_available(true);
    m_view.set_redo_available(can_redo());
    if (redone.removed)
        remove_renamed_and_show_next(position);
    else
        show_status();
}

int Renamer::position_of_renamed() const {
    const int selected = lista.ItemIndex();
    if (selected >= 0 && lista.get(selected) == ArquivoAtual) return selected;
    const int exact = lista.index_of_exact(ArquivoAtual);
    return exact >= 0 ? exact : lista.IndexOf(ArquivoAtual);
}

void Renamer::remove_renamed_and_show_next(int position) {
    // An entry no longer where it was found stays listed, and the view as it is. A picture that
    // cannot be shown afterwards is not such a case: it is reported like any other.
    if (!ignoring_failure([&] { lista.remove(position); })) {
        show_status();
        return;
    }
    if (lista.count() == 0) {
        LimpaTudo();
        PerguntaSeQuerAbrirPasta();
        return;
    }
    // The entry that followed the renamed one. Past the last, photos passed over earlier are still
    // to be named: the first of them comes up, and the line under the list says how many are left.
    go_to({position < lista.count() ? position : 0, false}, true);
}

void Renamer::add_images(const std::vector<std::string>& paths) {
    // One entry a shot: a RAW file goes with its camera picture, which shows sooner.
    lista.add_missing(options.RenameCompanions ? one_entry_a_shot(paths) : paths);
    show_ready(0);
}

void Renamer::show_ready(int position) {
    lista.SetItemIndex(position);
    try {
        listaClick();
    } catch (...) {
        // A photo that cannot be seen can still be named.
        m_view.select_all_name();
        m_view.focus_name();
        throw;
    }
    m_view.select_all_name();
    m_view.focus_name();
}

void Renamer::show_entry(int position) {
    lista.SetItemIndex(position);
    listaClick();
}

void Renamer::remove_entry() {
    const int position = lista.ItemIndex();
    if (position < 0) {
        m_view.beep();
        return;
    }
    const std::string entry = lista.get(position);
    lista.remove(position);
    m_what_happened = fill(tr("Taken off the list: %1"), {entry.substr(folder_part(entry).size())});
    m_with_count = true;
    if (lista.count() == 0) {
        LimpaTudo();
        return;
    }
    go_to({position < lista.count() ? position : 0, false}, true);
}

void Renamer::clear_list() {
    if (lista.count() > 1 &&
        !m_view.confirm(fill(tr("Take all %1 photos off the list? The files stay as they are."),
                             {std::to_string(lista.count())})))
        return;
    lista.clear();
    m_what_happened.clear();
    LimpaTudo();
}

void Renamer::save_list(const std::string& path) { m_fs.write_file(path, format_list(lista.entries())); }

void Renamer::load_list(const std::string& path) {
    std::string bytes;
    try {
        bytes = m_fs.read_file(path);
    } catch (...) {
        bytes = m_fs.read_file(m_fs.to_filename_encoding(path));
    }
    use_list(parse_list(bytes));
}

void Renamer::use_list(std::vector<std::string> entries, int shown) {
    lista.assign(std::move(entries));
    if (lista.count() == 0) return;
    show_ready(shown);
}

void Renamer::toggle_option(Option option) {
    bool& on = flag(options, option);
    on = !on;
    m_view.set_checked(option, on);
    if (option == Option::ManterProporcao) m_view.set_proportional(on);
    if (option == Option::AjustarImagem) m_view.set_stretch(on);
    if (option == Option::RenameCompanions) show_companions();
    if (option == Option::SuggestNames || option == Option::TrocarEspaco) fields_edited();
}

bool Renamer::option(Option which) const {
    Options copy = options;
    return flag(copy, which);
}

char32_t Renamer::filter_typed(char32_t typed) const { return options.TrocarEspaco && typed == U' ' ? U'_' : typed; }

}  // namespace core
