// SPDX-License-Identifier: GPL-3.0-or-later
// Where the running program lies, to find what is installed beside it.
#pragma once

#include <string>

namespace picture {

// The folder of the program's own file; "." when the system cannot tell.
std::string program_folder();

}  // namespace picture
