// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFolder.h"

#include <glib.h>
#include <glibmm/miscutils.h>

#include <memory>

namespace picture {

// Follows the link /proc/self/exe to the running binary and drops the last path component:
// /usr/bin/app gives /usr/bin.
std::string program_folder() {
    const std::unique_ptr<gchar, decltype(&g_free)> program(g_file_read_link("/proc/self/exe", nullptr), g_free);
    return program ? Glib::path_get_dirname(program.get()) : std::string(".");
}

}  // namespace picture
