// SPDX-License-Identifier: GPL-3.0-or-later
// Names in the list that lead to no photo file: a named pipe, a device, a folder, a socket, a file
// larger than its reader can hold. Each is refused at once, before anything is read from it, in a
// sentence that says what it is; the window carries on, and the photos after it come.
#include <fcntl.h>
#include <glibmm/error.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "MainWindowFixture.h"
#include "picture/PhotoDecoder.h"
#include "picture/PhotoFile.h"
#include "tests/kit/TempFolder.h"

namespace {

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

// A file of that size holding nothing, which takes no room on the disk.
std::string sparse_file(const TempFolder& folder, const std::string& name, off_t size) {
    const std::string path = folder / name;
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    EXPECT_EQ(::ftruncate(file, size), 0) << std::strerror(errno);
    ::close(file);
    return path;
}

// What opening the file as the reader would says; empty when it opens.
std::string refusal(const std::string& path, const std::string& reader) {
    try {
        const picture::PhotoFile file(path, picture::whole_file_limit(reader));
        return {};
    } catch (const Glib::Error& error) {
        return error.what();
    }
}

std::string quoted(const std::string& path) { return "\u201c" + path + "\u201d"; }

}  // namespace

TEST(PhotoFile, OpensOnlyARegularFileAndSaysWhatElseANameLeadsTo) {
    TempFolder folder;
    const std::string photo = folder.write("photo.jpg", "not read here");
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder / "zero.tif").c_str()), 0);
    ASSERT_EQ(::mkdir((folder / "folder.jpg").c_str(), 0700), 0);
    const BoundSocket socket(folder / "socket.png");
    ASSERT_EQ(::symlink((folder / "pipe.jpg").c_str(), (folder / "link to a pipe.jpg").c_str()), 0);
    struct Case {
        const char* name;
        const char* reader;
        std::string says;  // after the quoted path; empty: it opens
    };
    const Case cases[] = {
        {"photo.jpg", "jpeg", ""},
        {"pipe.jpg", "jpeg", " is not a photo file but a named pipe"},
        {"link to a pipe.jpg", "jpeg", " is not a photo file but a named pipe"},
        {"zero.tif", "tiff", " is not a photo file but a device"},
        {"folder.jpg", "jpeg", " is not a photo file but a folder"},
        {"socket.png", "png", " is not a photo file but a socket"},
        {"missing.jpg", "jpeg", ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        const std::string expected =
            c.says.empty() ? "" : (c.says[0] == ':' ? "Cannot open " : "") + quoted(path) + c.says;
        EXPECT_EQ(refusal(path, c.reader), expected);
        // The picture decoder says the same, and a preview is simply not there.
        if (!c.says.empty()) {
            EXPECT_THROW(picture::decode_picture(path, c.reader, {{100, 100}}), Glib::Error);
            EXPECT_FALSE(picture::read_embedded_preview(path, c.reader).pixels);
        }
    }

    // What is read is the file that was opened, whatever the name leads to afterwards.
    const picture::PhotoFile file(photo);
    ASSERT_EQ(::rename((folder / "pipe.jpg").c_str(), photo.c_str()), 0);
    const auto stream = file.rewound_stdio();
    ASSERT_TRUE(stream);
    char read[32] = {};
    EXPECT_EQ(std::string(read, std::fread(read, 1, sizeof read, stream.get())), "not read here");
    std::ifstream by_name(file.name_for_libraries(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(by_name), {}), "not read here");
}

TEST(PhotoFile, AReaderThatHoldsTheWholeFileIsNeverGivenMoreThanItCanHold) {
    TempFolder folder;
    const std::string largest = sparse_file(folder, "largest.tif", picture::kLargestWholeFile);
    const std::string larger = sparse_file(folder, "larger.tif", 2 * picture::kLargestWholeFile);
    ASSERT_EQ(::link(larger.c_str(), (folder / "larger.jpg").c_str()), 0);
    EXPECT_EQ(refusal(largest, "tiff"), "");
    const std::string too_large = quoted(larger) +
                                  " is too large to be shown (2.0\u00a0GB): a picture of its kind is read whole into "
                                  "memory, and may be at most 1.0\u00a0GB";
    EXPECT_EQ(refusal(larger, "tiff"), too_large);
    // Refused before a byte is read: reading it would take two gigabytes.
    try {
        picture::decode_picture(larger, "tiff", {{100, 100}});
        ADD_FAILURE() << "read";
    } catch (const Glib::Error& error) {
        EXPECT_EQ(error.what(), too_large);
    }
    // A JPEG is read a little at a time, however large: its reader says what is wrong with it.
    EXPECT_EQ(refusal(folder / "larger.jpg", "jpeg"), "");
}

TEST_F(MainWindowTest, NamesLeadingToNoPhotoFileSayWhatTheyAreAndThePhotosAfterThemCome) {
    const std::string first = photo("first.png", 0xff0000ff);
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (folder / "zero.tif").c_str()), 0);
    ASSERT_EQ(::mkdir((folder / "folder.jpg").c_str(), 0700), 0);
    const BoundSocket socket(folder / "socket.png");
    sparse_file(folder, "huge.tif", 2 * picture::kLargestWholeFile);
    const std::string last = photo("last.png", 0x0000ffff);
    struct Case {
        const char* name;
        const char* says;  // after the quoted path
    };
    const Case cases[] = {
        {"pipe.jpg", " is not a photo file but a named pipe"},
        {"zero.tif", " is not a photo file but a device"},
        {"folder.jpg", " is not a photo file but a folder"},
        {"socket.png", " is not a photo file but a socket"},
        {"huge.tif",
         " is too large to be shown (2.0\u00a0GB): a picture of its kind is read whole into memory, and "
         "may be at most 1.0\u00a0GB"},
    };
    // A list file can name anything; the names after the photo on screen are read ahead beside it.
    std::vector<std::string> paths = {first};
    for (const Case& c : cases) paths.push_back(folder / c.name);
    paths.push_back(last);
    window.renamer.add_images(paths);
    EXPECT_EQ(shown_photo(), first);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.boxes.clear();
        window.btNext.clicked();
        look();
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].caption, "Ops...");
        EXPECT_EQ(window.boxes[0].text, quoted(folder / c.name) + c.says);
        EXPECT_EQ(window.nome.get_text() + window.extensao.get_text(), c.name);
        EXPECT_EQ(shown_photo(), first);
    }
    window.boxes.clear();
    window.btNext.clicked();
    EXPECT_EQ(shown_photo(), last);
    EXPECT_TRUE(window.boxes.empty());
    expect_list_mirrors_core();
}
