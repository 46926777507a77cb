// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoFile.h"

#include <fcntl.h>
#include <glib.h>
#include <glibmm/error.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "core/Translate.h"

namespace picture {

namespace {

std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

FileStamp stamp_from(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

// Every refusal names the file: the message is a text to translate with a %s for the path, and one
// for each detail it gives.
[[noreturn]] void refuse(GFileError code, const char* message, const std::string& path, const std::string& detail = {},
                         const std::string& more = {}) {
    throw Glib::Error(
        g_error_new(G_FILE_ERROR, code, core::tr(message).c_str(), path.c_str(), detail.c_str(), more.c_str()));
}

// What a file that is not a regular one is, in a sentence that names it.
const char* what_it_is(mode_t mode) {
    if (S_ISFIFO(mode)) return core::tr_mark("\u201c%s\u201d is not a photo file but a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return core::tr_mark("\u201c%s\u201d is not a photo file but a device");
    if (S_ISSOCK(mode)) return core::tr_mark("\u201c%s\u201d is not a photo file but a socket");
    if (S_ISDIR(mode)) return core::tr_mark("\u201c%s\u201d is not a photo file but a folder");
    return core::tr_mark("\u201c%s\u201d is not a photo file");
}

// Says what the file is when it is not a regular file; returns when it is one.
void refuse_unless_regular(const std::string& path, mode_t mode) {
    if (!S_ISREG(mode)) refuse(S_ISDIR(mode) ? G_FILE_ERROR_ISDIR : G_FILE_ERROR_INVAL, what_it_is(mode), path);
}

[[noreturn]] void refuse_unopened(const std::string& path, int error) {
    refuse(g_file_error_from_errno(error), core::tr_mark("Cannot open \u201c%s\u201d: %s"), path, g_strerror(error));
}

std::string size_text(std::int64_t bytes) {
    const std::unique_ptr<gchar, decltype(&g_free)> text(g_format_size(static_cast<guint64>(bytes)), g_free);
    return text.get();
}

}  // namespace

std::int64_t whole_file_limit(const std::string& reader) {
    static const std::set<std::string> a_little_at_a_time = {"jpeg", "png", "bmp", "pnm", "raw"};
    return a_little_at_a_time.contains(reader) ? 0 : kLargestWholeFile;
}

PhotoFile::PhotoFile(const std::string& path, std::int64_t largest) : m_path(path) {
    // The system would read such a name only up to the NUL, which names another file.
    if (path.find('\0') != std::string::npos)
        refuse(G_FILE_ERROR_INVAL, core::tr_mark("Cannot open \u201c%s\u201d: a file name cannot hold a NUL character"),
               path);
    // Looked at before it is opened: opening a device can set it working (a tape, a watchdog), and a
    // socket cannot be opened at all. Then opened without waiting, in case the name was given to a
    // named pipe in between, and looked at again through the descriptor, which is what is read.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) refuse_unopened(path, errno);
    refuse_unless_regular(path, info.st_mode);
    m_descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_descriptor < 0) refuse_unopened(path, errno);
    try {
        if (::fstat(m_descriptor, &info) != 0) refuse_unopened(path, errno);
        refuse_unless_regular(path, info.st_mode);
        if (largest > 0 && info.st_size > largest) {
            refuse(G_FILE_ERROR_FAILED,
                   core::tr_mark("\u201c%s\u201d is too large to be shown (%s): a picture of its kind is read whole "
                                 "into memory, and may be at most %s"),
                   path, size_text(info.st_size), size_text(largest));
        }
        // Reads wait for the data from here on, as they do for any file.
        const int flags = ::fcntl(m_descriptor, F_GETFL);
        if (flags < 0 || ::fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) refuse_unopened(path, errno);
    } catch (...) {
        ::close(m_descriptor);
        throw;
    }
    m_stamp = stamp_from(info);
}

PhotoFile::~PhotoFile() { ::close(m_descriptor); }

void PhotoFile::rewind() const { ::lseek(m_descriptor, 0, SEEK_SET); }

std::unique_ptr<std::FILE, int (*)(std::FILE*)> PhotoFile::rewound_stdio() const {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(nullptr, &std::fclose);
    const int copy = ::fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return stream;
    stream.reset(::fdopen(copy, "rb"));
    if (!stream) {
        ::close(copy);
        return stream;
    }
    std::rewind(stream.get());
    return stream;
}

std::optional<FileStamp> stamp_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return stamp_from(info);
}

}  // namespace picture
