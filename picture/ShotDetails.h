// SPDX-License-Identifier: GPL-3.0-or-later
// When and with which camera a photo was taken, read from its metadata for the names that take them.
#pragma once

#include <string>

#include "core/NameTokens.h"

namespace picture {

// What the file's metadata says of the shot; all empty for a file that cannot be opened, or whose
// metadata says nothing of it or cannot be read. Never throws. Safe to call from any thread.
core::PhotoDetails read_shot_details(const std::string& path);

}  // namespace picture
