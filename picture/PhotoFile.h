// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a picture file is opened for reading. A name in the list can lead to anything: a named
// pipe, whose opening waits for a writer for ever; a device such as /dev/zero, which never ends; a
// folder; a file far larger than any photo. Every reader, ours and the libraries' alike, reads through
// an object of this class: only a regular file is read, it is opened without waiting, and what is read
// is that very file, whatever its name leads to meanwhile.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace picture {

// What identifies the content of a file without reading it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The largest file a reader that holds the whole file in memory is given: 1 GB. The largest photos
// of those kinds that cameras, phones and scanners make are well below it (a 100-megapixel scan as
// 16-bit TIFF is 600 MB, HEIC and WebP photos a few megabytes), while a gigabyte held besides the
// picture decoded from it is about what a desktop can spare. A larger file is refused before its
// reading can take the machine's memory.
inline constexpr std::int64_t kLargestWholeFile = std::int64_t{1000} * 1000 * 1000;

// How large a file the named reader may be given: 0, any size, for the readers that take a file a
// little at a time (JPEG, PNG, BMP, PNM, LibRaw's); kLargestWholeFile for the rest, which gather the
// whole file in memory before they decode it, or may (TIFF, HEIF, AVIF, WebP and the others).
std::int64_t whole_file_limit(const std::string& reader);

class PhotoFile {
public:
    // Opens the file the path names for reading, without waiting: it must be a regular file of at most
    // `largest` bytes (0: any size). Throws Glib::Error (G_FILE_ERROR) with a sentence a person
    // understands when it cannot be opened, is a named pipe, a device, a socket or a folder, or is too large.
    explicit PhotoFile(const std::string& path, std::int64_t largest = 0);
    ~PhotoFile();
    PhotoFile(const PhotoFile&) = delete;
    PhotoFile& operator=(const PhotoFile&) = delete;

    const std::string& path() const { return m_path; }
    int descriptor() const { return m_descriptor; }
    // The file as it was when it was opened.
    const FileStamp& stamp() const { return m_stamp; }

    // A name that opens this very file again, for a library that opens files by name itself (exiv2,
    // LibRaw): the descriptor's entry in /proc, which no rename or new file under the path can change.
    // Valid while this object lives.
    std::string name_for_libraries() const { return "/proc/self/fd/" + std::to_string(m_descriptor); }

    // Reads continue from the first byte again.
    void rewind() const;
    // The file from its first byte as a stream of the C library (libjpeg, libpng); null when the
    // system has no descriptor or memory left for it. It shares this object's position in the file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> rewound_stdio() const;

private:
    std::string m_path;
    int m_descriptor = -1;
    FileStamp m_stamp;
};

// The stamp of the file the path names now; nothing when it cannot be looked at.
std::optional<FileStamp> stamp_of(const std::string& path);

}  // namespace picture
