// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's built-in files lie (the manifest in resources/ puts them there): a picture the
// build drew for the language the program's texts are shown in comes before the English one.
#pragma once

#include <string>

namespace picture {

// The resource path of the built-in file with this name ("instructions.png"): its copy for the texts'
// language where the build made one, otherwise the file itself.
std::string built_in_path(const std::string& name);

}  // namespace picture
