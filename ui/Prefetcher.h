// Which photos to read ahead while the user looks at the selected one.
#pragma once

#include <string>
#include <vector>

#include "core/PhotoList.h"

namespace ui {

// The entries that can be shown after the selected one: the next, which a rename or ">>" brings up,
// then the previous, for "<<"; both wrap around at the ends as stepping through the list does.
std::vector<std::string> neighbours_of(const core::PhotoList& list);

}  // namespace ui
