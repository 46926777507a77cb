// SPDX-License-Identifier: GPL-3.0-or-later
// Faults put in the way of system calls, for tests that must see what the program does when the
// disk says no. The shim library is linked into the core tests ahead of the C library, so its
// functions stand in for the C library's; unarmed, each one passes straight through.
#pragma once

#include <functional>
#include <string>

namespace fault {

// Makes a call of the named function fail with error. Only calls whose path (for calls on a file
// descriptor: the path the descriptor was opened with) contains path_part count; the first `skip`
// of those pass. Fails once unless `every` is set.
void fail(const std::string& function, int error, const std::string& path_part = "", int skip = 0, bool every = false);
// Runs hook just before the next call of the named function whose path contains path_part.
void before(const std::string& function, std::function<void()> hook, const std::string& path_part = "");
// How many calls of the named function were seen since the last reset.
int calls(const std::string& function);
// Disarms everything and forgets the counts.
void reset();

// Used by the stand-ins: the path an open descriptor names, and the error a call must fail with
// (0 to let it through) after running the hooks that are due.
std::string path_of(int fd);
int due(const char* function, const std::string& path);

// Resets the shim when a test ends, whatever happened in it.
class Scope {
public:
    Scope() { reset(); }
    ~Scope() { reset(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace fault
