// SPDX-License-Identifier: GPL-3.0-or-later
// Names in the list that lead to no photo file: a named pipe, a device, a folder, a socket, a file
// larger than its reader can hold. Each is refused at once, before anything is read from it, in a
// sentence that says what it is.
#include <glibmm/error.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "picture/PhotoDecoder.h"
#include "picture/PhotoFile.h"
#include "tests/kit/OddFiles.h"
#include "tests/kit/TempFolder.h"
#include "tests/shim/FaultShim.h"

namespace {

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
    const kit::BoundSocket socket(folder / "socket.png");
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

TEST(PhotoFile, ANameGivenToANamedPipeJustBeforeTheOpeningIsRefusedWithoutWaitingForAWriter) {
    const fault::Scope shim;
    TempFolder folder;
    const std::string photo = folder.write("photo.jpg", "a photo");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // The photo has been looked at when its name is given to a named pipe that nothing writes to.
    fault::before(
        "open", [&] { ::rename((folder / "pipe").c_str(), photo.c_str()); }, "photo.jpg");
    // On a thread of its own: an opening that waits for a writer would never return.
    auto said = std::make_shared<std::promise<std::string>>();
    std::future<std::string> refused = said->get_future();
    std::thread([said, photo] { said->set_value(refusal(photo, "jpeg")); }).detach();
    ASSERT_EQ(refused.wait_for(std::chrono::minutes(1)), std::future_status::ready);
    EXPECT_EQ(refused.get(), quoted(photo) + " is not a photo file but a named pipe");
}

TEST(PhotoFile, AReaderThatHoldsTheWholeFileIsNeverGivenMoreThanItCanHold) {
    TempFolder folder;
    const std::string largest = kit::sparse_file(folder / "largest.tif", picture::kLargestWholeFile);
    const std::string larger = kit::sparse_file(folder / "larger.tif", 2 * picture::kLargestWholeFile);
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
