// SPDX-License-Identifier: GPL-3.0-or-later
// Base name, extension and folder part of any path text, checked against what the renamer counts
// on: putting the three back together gives the photo's own path, so an unchanged name is
// recognised as the photo's own, and the folder part keeps the photo in its folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Paths.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

bool starts_with(std::string_view text, std::string_view part) { return text.substr(0, part.size()) == part; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::string folder = core::folder_part(path);
    const std::string base = core::base_name(path);
    const std::string ext = core::extension(path);

    // The folder part is where the path starts, up to its last "/" or "\": no separator after it.
    require(starts_with(path, folder));
    require(folder.empty() || folder.back() == '/' || folder.back() == '\\');
    require(path.substr(folder.size()).find_first_of("/\\") == std::string_view::npos);

    // The extension is where the path ends: a dot and no dot or separator after it.
    require(ext.size() <= path.size() && path.substr(path.size() - ext.size()) == ext);
    require(ext.empty() || (ext[0] == '.' && ext.find_first_of("./\\", 1) == std::string::npos));
    const size_t last_mark = path.find_last_of("./\\");
    require(ext.empty() == (last_mark == std::string_view::npos || path[last_mark] != '.'));

    // The base name is where the text after the last "/" starts, up to the last dot in it.
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    require(starts_with(name, base));
    if (name.find('.') == std::string_view::npos)
        require(base == name);
    else
        require(name[base.size()] == '.' && name.find('.', base.size() + 1) == std::string_view::npos);

    // Without a backslash in the file's own name the three parts give the path back. (A backslash
    // counts as a separator for the folder part and the extension but not for the base name.)
    if (name.find('\\') == std::string_view::npos) require(folder + base + ext == path);
    return 0;
}
