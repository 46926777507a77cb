// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a path into folder, base name and extension, the way the renamer sees file names.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Text after the last "/" up to, not including, the last "." after it; to the end when there is no such ".".
std::string base_name(std::string_view path);
// From the last "." to the end when no "/" or "\" comes after it; otherwise empty.
std::string extension(std::string_view path);
// Everything up to and including the last "/" or "\"; empty when there is neither.
std::string folder_part(std::string_view path);

}  // namespace core
