// SPDX-License-Identifier: GPL-3.0-or-later
// The plain POSIX helpers the core's file code is built on, each written once: whole writes and
// reads, flushing a folder, the user's private state folder.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

namespace core {

// Closes the descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Closes the folder stream when it goes; get() is null when the folder could not be opened.
class FolderStream {
public:
    explicit FolderStream(const std::string& path) : m_dir(::opendir(path.c_str())) {}
    ~FolderStream() {
        if (m_dir) ::closedir(m_dir);
    }
    FolderStream(const FolderStream&) = delete;
    FolderStream& operator=(const FolderStream&) = delete;
    DIR* get() const { return m_dir; }

private:
    DIR* m_dir;
};

// Writes all of content to fd, going on after interrupted writes; false, with errno set, when it cannot.
bool write_all(int fd, std::string_view content);
// Reads fd to its end into content; false, with errno set, when a read fails.
bool read_all(int fd, std::string& content);
// The folder the system puts a path's file in, ending with "/". Only "/" separates here: "\" is an
// ordinary character in a Linux file name.
std::string folder_of(const std::string& path);
// fsync on the folder that holds path, so that a new or renamed entry in it survives a power cut; 0 or errno.
int sync_folder_of(const std::string& path);
// Makes the folder and any missing parents, private to the user; 0, or errno (ENOTDIR when the path
// or a parent is something other than a folder).
int make_private_folder(const std::string& path);

}  // namespace core
