// SPDX-License-Identifier: GPL-3.0-or-later
// What the program is started with: the photos and folders to open, or a request answered on the
// terminal without a window (--help, --version, an option it does not know).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Points gettext at the translations installed beside the program, so that a package, an install
// under any prefix and the build folder each find their own.
void use_installed_translations();

// The paths named on the command line, in the order given. Answers --help and --version on standard
// output, and an unknown option on standard error; then the program ends with the status returned.
// Parses GTK's own options (--display, …) too, without opening the display.
struct CommandLine {
    std::vector<std::string> paths;
    std::optional<int> exit_status;
};
CommandLine parse_command_line(int& argc, char**& argv);

// Connects to the display the window is to be shown on: the one --display names, or DISPLAY. Without
// one, says so on standard error in one line and gives false.
bool open_display(int& argc, char**& argv);

}  // namespace app
