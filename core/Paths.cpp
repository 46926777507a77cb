// SPDX-License-Identifier: GPL-3.0-or-later
#include "Paths.h"

namespace core {

// Cuts a path into parts by searching from its end, so the last separator or dot decides:
// "a/b.tar.gz" gives "a/", "b.tar" and ".gz".
std::string base_name(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Without a dot rfind gives npos, and substr then takes the whole name.
    return std::string(name.substr(0, name.rfind('.')));
}

std::string extension(std::string_view path) {
    // One search for dot and separators together: in "a.b/c" it stops at the slash, so a folder's
    // dot starts no extension.
    const size_t mark = path.find_last_of("./\\");
    if (mark == std::string_view::npos || path[mark] != '.') return {};
    return std::string(path.substr(mark));
}

std::string folder_part(std::string_view path) {
    const size_t mark = path.find_last_of("/\\");
    return mark == std::string_view::npos ? std::string() : std::string(path.substr(0, mark + 1));
}

}  // namespace core
