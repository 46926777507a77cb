// SPDX-License-Identifier: GPL-3.0-or-later
// What the renaming core asks of the main window. The window implements it; tests use a recording fake.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "NameTokens.h"
#include "PhotoList.h"
#include "RenameStep.h"

namespace core {

enum class Option { ManterProporcao, AjustarImagem, ExcluirProntas, TrocarEspaco, RenameCompanions, SuggestNames };

// Flags of a message box.
constexpr int MB_NOICON = 0;
constexpr int MB_ICONERROR = 16;

class MainView : public ListObserver {
public:
    // The four edit fields, all read at once: what the user typed for the photo on screen.
    virtual TypedName typed_name() const = 0;
    virtual void set_name_text(const std::string& text) = 0;
    virtual void set_extension_text(const std::string& text) = 0;
    // Selects the whole name when it is not empty.
    virtual void select_all_name() = 0;
    virtual void focus_name() = 0;
    // Puts the name field's cursor after its last character, with nothing selected.
    virtual void name_cursor_to_end() {}

    // Shows the file's picture and starts reading ahead the photos that can come next, most likely
    // first. Throws with a message a person understands when the picture cannot be shown, keeping
    // the old one; the reading ahead starts all the same.
    virtual void load_picture(const std::string& path, const std::vector<std::string>& read_ahead) = 0;
    virtual void clear_picture() = 0;
    // What the photo's metadata says of the shot, once it has been read with the photo's picture
    // (shown or read ahead); nothing while it has not. Never waits for a reading.
    virtual std::optional<PhotoDetails> photo_details(const std::string& /*path*/) { return std::nullopt; }
    virtual void set_proportional(bool on) = 0;
    virtual void set_stretch(bool on) = 0;
    virtual void set_checked(Option option, bool on) = 0;

    // A modal box with an OK button; flags MB_NOICON or MB_ICONERROR.
    virtual void message_box(const std::string& text, const std::string& caption, int flags) = 0;
    virtual std::string caption() const = 0;
    // The line under the list: the name offered for what is typed ("Tab: beach"), which files go
    // with the photo shown ("+ CR2, XMP"), when and with what it was taken, what the last command did
    // and how many photos are left; empty for nothing to say.
    virtual void set_status_text(const std::string& /*text*/) {}
    // Asks a question with Yes and No; true for Yes.
    virtual bool confirm(const std::string& /*question*/) { return true; }
    // The system's beep, for a key that can do nothing now.
    virtual void beep() {}
    // Watches these folders from now on, and no other, telling the core through
    // Renamer::folder_changed what other programs add to them or take out.
    virtual void watch_folders(const std::vector<std::string>& /*folders*/) {}
    // Whether there is a rename to take back, and one taken back to make again.
    virtual void set_undo_available(bool) {}
    virtual void set_redo_available(bool) {}
};

}  // namespace core
