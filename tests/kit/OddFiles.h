// SPDX-License-Identifier: GPL-3.0-or-later
// Things a name in the list can lead to besides a photo file, made for tests: a socket, and a file
// far larger than any photo that takes no room on the disk.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace kit {

// A socket bound to a name in the file system while the object lives.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : m_socket(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    }
    ~BoundSocket() { ::close(m_socket); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

private:
    int m_socket;
};

// A new file of that size holding nothing, which takes no room on the disk.
inline std::string sparse_file(const std::string& path, off_t size) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_GE(file, 0) << path << ": " << std::strerror(errno);
    EXPECT_EQ(::ftruncate(file, size), 0) << std::strerror(errno);
    ::close(file);
    return path;
}

}  // namespace kit
