// SPDX-License-Identifier: GPL-3.0-or-later
#include "PosixCalls.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace core {

// Turns single system calls into whole operations: reads and writes are repeated until done, and a
// folder is made together with its parents. The bool functions leave the reason for a failure in
// errno; the int ones return it, with 0 for success.
bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than offered; the next round sends the rest.
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool read_all(int fd, std::string& content) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Appended, so earlier content stays, as do the parts read before a failure.
        content.append(buffer, static_cast<size_t>(n));
    }
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

int sync_folder_of(const std::string& path) {
    const FileDescriptor folder(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return errno;
    // The result is fixed before the descriptor closes, so closing cannot alter the error
    // returned.
    return ::fsync(folder.get()) == 0 ? 0 : errno;
}

int make_private_folder(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    struct stat st {};
    if (::stat(trimmed.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    const size_t slash = trimmed.rfind('/');
    // Parents come first: "/a/b" makes "/a", where slash is 0 and the recursion ends.
    if (slash != std::string::npos && slash > 0)
        if (const int error = make_private_folder(trimmed.substr(0, slash))) return error;
    if (::mkdir(trimmed.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    // Made by another start-up at the same moment, or by this one: either way it must be a folder now.
    if (::stat(trimmed.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace core
