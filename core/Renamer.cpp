#include "Renamer.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "ListFile.h"
#include "Paths.h"

namespace core {

namespace {

// The places where a failure is expected and must pass without a word all go through here.
template <class Work>
void ignoring_failure(Work&& work) {
    try {
        work();
    } catch (...) {
    }
}

bool& flag(Options& options, Option option) {
    switch (option) {
        case Option::ManterProporcao: return options.ManterProporcao;
        case Option::AjustarImagem: return options.AjustarImagem;
        case Option::ExcluirProntas: return options.ExcluirProntas;
        case Option::TrocarEspaco: break;
    }
    return options.TrocarEspaco;
}

}  // namespace

Renamer::Renamer(MainView& view, FileSystem& fs) : m_view(view), m_fs(fs) { lista.set_observer(&view); }

void Renamer::listaClick() {
    if (lista.ItemIndex() == -1) return;
    ArquivoAtual.clear();
    const std::string path = lista.get(lista.ItemIndex());
    auto fill_fields = [&] {
        ArquivoAtual = path;
        m_view.set_name_text(base_name(path));
        m_view.set_extension_text(extension(path));
    };
    try {
        m_view.load_picture(path);
    } catch (...) {
        // The photo can still be renamed even when it cannot be seen.
        fill_fields();
        throw;
    }
    fill_fields();
}

void Renamer::VaiPraFoto(int step, bool focusName) {
    const int n = lista.count();
    if (n == 0) return;
    const int s = lista.ItemIndex();
    if (s == n - 1 && step > 0) {
        PerguntaSeQuerAbrirPasta();
        lista.SetItemIndex(0);
    } else if (s == 0 && step < 0) {
        lista.SetItemIndex(n - 1);
    } else {
        ignoring_failure([&] { lista.SetItemIndex(s + step); });
    }
    listaClick();
    if (focusName) {
        m_view.select_all_name();
        m_view.focus_name();
    }
}

void Renamer::LimpaTudo() {
    m_view.clear_picture();
    m_view.set_name_text("");
    m_view.set_extension_text("");
    ArquivoAtual.clear();
}

void Renamer::PerguntaSeQuerAbrirPasta() { m_view.message_box(kDoneText, m_view.caption(), MB_NOICON); }

std::string Renamer::target_name(int counter) const {
    std::string target = Pasta + m_view.prefix_text() + m_view.name_text() + m_view.suffix_text();
    if (counter > 0) target += "_" + std::to_string(counter);
    return target + m_view.extension_text();
}

bool Renamer::fields_hold_slash() const {
    for (const std::string& text :
         {m_view.prefix_text(), m_view.name_text(), m_view.suffix_text(), m_view.extension_text()})
        if (text.find('/') != std::string::npos) return true;
    return false;
}

void Renamer::btVaiClick() {
    if (lista.ItemIndex() == -1 || m_view.name_text().empty()) return;
    Pasta = folder_part(ArquivoAtual);
    // A slash would move the photo out of its folder.
    if (fields_hold_slash()) {
        m_view.message_box(kRenameErrorText, kRenameErrorCaption, MB_ICONERROR);
        return;
    }

    for (int counter = 0;; ++counter) {
        const std::string target = target_name(counter);
        RenameOutcome outcome = RenameOutcome::Taken;
        const std::string encoded = m_fs.to_filename_encoding(target);
        const bool taken = m_fs.exists(target) || (encoded != target && m_fs.exists(encoded));
        if (!taken) {
            outcome = m_fs.rename_no_replace(ArquivoAtual, target).outcome;
            if (outcome == RenameOutcome::Failed) {
                outcome =
                    m_fs.rename_no_replace(m_fs.to_filename_encoding(ArquivoAtual), m_fs.to_filename_encoding(target))
                        .outcome;
                // Renamed under the converted names: the list and the view stay as they are.
                if (outcome == RenameOutcome::Renamed) {
                    record_rename(target);
                    return;
                }
            }
        } else if (target != ArquivoAtual && m_fs.same_file(ArquivoAtual, target)) {
            // A drive that ignores letter case finds the photo itself under its new spelling: a new
            // spelling, not a taken name, so no counter.
            outcome = rename_through_temporary(ArquivoAtual, target).outcome;
        }
        if (outcome == RenameOutcome::Taken) continue;
        if (outcome == RenameOutcome::Failed) {
            m_view.message_box(kRenameErrorText, kRenameErrorCaption, MB_ICONERROR);
            return;
        }
        record_rename(target);
        break;
    }

    if (options.ExcluirProntas)
        ignoring_failure([&] { after_rename_remove_from_list(); });
    else
        VaiPraFoto(1, true);
}

RenameResult Renamer::rename_through_temporary(const std::string& from, const std::string& to) {
    // The photo steps aside under a name nobody uses, then takes its new spelling. Neither step
    // replaces anything, and when the second one fails the photo gets its old name back.
    constexpr int kTemporaryNames = 1000;
    std::string temporary;
    RenameResult away = {RenameOutcome::Taken};
    for (int n = 0; away.outcome == RenameOutcome::Taken; ++n) {
        if (n == kTemporaryNames) return {RenameOutcome::Failed, EEXIST};
        temporary = folder_part(from) + ".dax-renaming-" + std::to_string(n) + ".tmp";
        away = m_fs.rename_no_replace(from, temporary);
    }
    if (away.outcome == RenameOutcome::Failed) return away;

    const RenameResult moved = m_fs.rename_no_replace(temporary, to);
    if (moved.outcome == RenameOutcome::Renamed) {
        // Some drives accept the new spelling and store the old one (FAT short names): the photo
        // is back under a name that reaches it as before, but its name did not change.
        if (m_fs.same_file(from, to)) return {RenameOutcome::Failed, EINVAL};
        return moved;
    }
    const RenameResult back = m_fs.rename_no_replace(temporary, from);
    if (back.outcome != RenameOutcome::Renamed)
        throw std::system_error(
            back.outcome == RenameOutcome::Taken ? EEXIST : back.error, std::generic_category(),
            "The photo \"" + from + "\" could not get its name back and is now called \"" + temporary + "\"");
    return moved;
}

void Renamer::record_rename(const std::string& target) {
    const int position = position_of_renamed();
    m_done.push_back({ArquivoAtual, target, position, options.ExcluirProntas && position >= 0});
    m_view.set_undo_available(true);
}

void Renamer::undo_rename() {
    if (m_done.empty()) return;
    const DoneRename done = m_done.back();
    RenameResult result = {RenameOutcome::Taken};
    if (!m_fs.exists(done.from))
        result = m_fs.rename_no_replace(done.to, done.from);
    else if (m_fs.same_file(done.to, done.from))
        result = rename_through_temporary(done.to, done.from);
    if (result.outcome == RenameOutcome::Taken) {
        m_view.message_box("Cannot undo the rename: another file is called \"" + done.from + "\" now.",
                           m_view.caption(), MB_ICONERROR);
        return;
    }
    if (result.outcome == RenameOutcome::Failed) {
        m_view.message_box(
            "Cannot undo the rename of \"" + done.to + "\": " + std::generic_category().message(result.error) + ".",
            m_view.caption(), MB_ICONERROR);
        return;
    }
    m_done.pop_back();
    m_view.set_undo_available(!m_done.empty());

    int position = done.position;
    if (done.removed) {
        position = std::min(position, lista.count());
        lista.insert(position, done.from);
    } else if (position < 0 || position >= lista.count() || lista.get(position) != done.from) {
        position = lista.index_of_exact(done.from);
    }
    if (position < 0) return;
    lista.SetItemIndex(position);
    VaiPraFoto(0, true);
}

int Renamer::position_of_renamed() const {
    const int selected = lista.ItemIndex();
    if (selected >= 0 && lista.get(selected) == ArquivoAtual) return selected;
    const int exact = lista.index_of_exact(ArquivoAtual);
    return exact >= 0 ? exact : lista.IndexOf(ArquivoAtual);
}

void Renamer::after_rename_remove_from_list() {
    int position = position_of_renamed();
    lista.remove(position);
    if (lista.count() == 0) {
        LimpaTudo();
        PerguntaSeQuerAbrirPasta();
        return;
    }
    // Past the last entry the list starts over, as ">>" does at the end.
    if (position >= lista.count()) {
        PerguntaSeQuerAbrirPasta();
        position = 0;
    }
    lista.SetItemIndex(position);
    VaiPraFoto(0, true);
}

void Renamer::add_images(const std::vector<std::string>& paths) {
    lista.add_missing(paths);
    lista.SetItemIndex(0);
    listaClick();
}

void Renamer::clear_list() {
    lista.clear();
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
    lista.assign(parse_list(bytes));
    if (lista.count() == 0) return;
    lista.SetItemIndex(0);
    listaClick();
}

void Renamer::toggle_option(Option option) {
    bool& on = flag(options, option);
    on = !on;
    m_view.set_checked(option, on);
    if (option == Option::ManterProporcao) m_view.set_proportional(on);
    if (option == Option::AjustarImagem) m_view.set_stretch(on);
}

bool Renamer::option(Option which) const {
    Options copy = options;
    return flag(copy, which);
}

char32_t Renamer::filter_typed(char32_t typed) const { return options.TrocarEspaco && typed == U' ' ? U'_' : typed; }

}  // namespace core
