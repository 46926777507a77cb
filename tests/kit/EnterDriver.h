// SPDX-License-Identifier: GPL-3.0-or-later
// A user at the core: photos listed and one shown, a name typed, Enter pressed. Works with any view
// that holds the name field's text as `name`, such as the recording view.
#pragma once

#include <string>
#include <vector>

#include "core/Renamer.h"
#include "RenamerProbe.h"

namespace kit {

// Lists the photos and shows the one at `selected`, as a click on its entry does.
inline void list_and_show(core::Renamer& renamer, const std::vector<std::string>& photos, int selected = 0) {
    for (const std::string& photo : photos) core::RenamerProbe::list(renamer).add(photo);
    core::RenamerProbe::list(renamer).SetItemIndex(selected);
    renamer.listaClick();
}

// Types the name over the name field and presses Enter.
template <class View>
void type_and_enter(core::Renamer& renamer, View& view, const std::string& name) {
    view.name = name;
    renamer.btVaiClick();
}

}  // namespace kit
