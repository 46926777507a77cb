// SPDX-License-Identifier: GPL-3.0-or-later
// Running a command-line tool that writes a test file.
#pragma once

#include <glibmm/spawn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {

// Runs the tool (found on PATH) with its arguments; the test fails, saying what the tool wrote on its
// error output, when it does not end with status 0.
inline void run_tool(const std::vector<std::string>& argv) {
    std::string out;
    std::string err;
    int status = -1;
    Glib::spawn_sync("", argv, Glib::SPAWN_SEARCH_PATH, {}, &out, &err, &status);
    ASSERT_EQ(status, 0) << argv.front() << ": " << err;
}

}  // namespace kit
