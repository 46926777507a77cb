// SPDX-License-Identifier: GPL-3.0-or-later
// Stand-ins for the C library's file calls that fail when a test asks them to.
#include "FaultShim.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

namespace fault {

namespace {

struct Armed {
    std::string function;
    std::string path_part;
    int error = 0;  // 0 for a hook
    int skip = 0;
    bool every = false;
    std::function<void()> hook;
};

std::vector<Armed>& armed() {
    static std::vector<Armed> list;
    return list;
}

std::map<std::string, int>& counts() {
    static std::map<std::string, int> seen;
    return seen;
}

// Calls come from other threads too (folders flushed in the background); a hook may make the very
// call it stands before, on its own thread.
std::recursive_mutex& shim_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

// What an open descriptor's path is, so that faults on write or fsync can aim at one file.
std::string path_of(int fd) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = readlink(link, target, sizeof target);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// The error the call must fail with, or 0 to let it through. Runs the hooks that are due first.
int due(const char* function, const std::string& path) {
    const int saved = errno;
    const std::lock_guard lock(shim_mutex());
    ++counts()[function];
    auto& list = armed();
    for (size_t i = 0; i < list.size();) {
        Armed& a = list[i];
        if (a.function != function || path.find(a.path_part) == std::string::npos) {
            ++i;
        } else if (a.skip > 0) {
            --a.skip;
            ++i;
        } else if (a.hook) {
            // Taken off first: the hook itself may make the very call it stands before.
            const std::function<void()> hook = std::move(a.hook);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            hook();
            i = 0;
        } else {
            const int error = a.error;
            if (!a.every) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return error;
        }
    }
    errno = saved;
    return 0;
}

void fail(const std::string& function, int error, const std::string& path_part, int skip, bool every) {
    const std::lock_guard lock(shim_mutex());
    armed().push_back({function, path_part, error, skip, every, {}});
}

void before(const std::string& function, std::function<void()> hook, const std::string& path_part) {
    const std::lock_guard lock(shim_mutex());
    armed().push_back({function, path_part, 0, 0, false, std::move(hook)});
}

int calls(const std::string& function) {
    const std::lock_guard lock(shim_mutex());
    return counts()[function];
}

void reset() {
    const std::lock_guard lock(shim_mutex());
    armed().clear();
    counts().clear();
}

}  // namespace fault

namespace {

template <class Function>
Function* real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Fails the call as armed, or does the real one.
#define FAULT_OR(name, path, failure, ...)                       \
    do {                                                         \
        if (const int error = fault::due(#name, path)) {         \
            errno = error;                                       \
            return failure;                                      \
        }                                                        \
        static auto* const next = real<decltype(::name)>(#name); \
        return next(__VA_ARGS__);                                \
    } while (false)

std::string both(const char* from, const char* to) { return std::string(from) + " -> " + to; }

}  // namespace

extern "C" {

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) {
    FAULT_OR(renameat2, both(from, to), -1, from_dir, from, to_dir, to, flags);
}

int rename(const char* from, const char* to) { FAULT_OR(rename, both(from, to), -1, from, to); }

int link(const char* from, const char* to) { FAULT_OR(link, both(from, to), -1, from, to); }

int unlink(const char* path) { FAULT_OR(unlink, path, -1, path); }

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    FAULT_OR(open, path, -1, path, flags, mode);
}

DIR* opendir(const char* path) { FAULT_OR(opendir, path, nullptr, path); }

struct dirent* readdir(DIR* dir) {
    FAULT_OR(readdir, fault::path_of(dirfd(dir)), nullptr, dir);
}

ssize_t write(int fd, const void* data, size_t size) { FAULT_OR(write, fault::path_of(fd), -1, fd, data, size); }

int fsync(int fd) { FAULT_OR(fsync, fault::path_of(fd), -1, fd); }

int fstat(int fd, struct stat* st) { FAULT_OR(fstat, fault::path_of(fd), -1, fd, st); }

int close(int fd) {
    if (const int error = fault::due("close", fault::path_of(fd))) {
        // The descriptor is gone all the same, as after a real failed close.
        static auto* const next = real<decltype(::close)>("close");
        next(fd);
        errno = error;
        return -1;
    }
    static auto* const next = real<decltype(::close)>("close");
    return next(fd);
}

}  // extern "C"
