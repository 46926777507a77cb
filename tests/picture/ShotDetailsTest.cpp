// SPDX-License-Identifier: GPL-3.0-or-later
// When and with which camera a photo was taken, read from where each kind of photo keeps it, without
// taking anything from what the rest of its metadata says.
#include "picture/ShotDetails.h"

#include <glibmm/spawn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "picture/PhotoFile.h"
#include "picture/PhotoMetadata.h"
#include "tests/kit/DngWithJpegPreview.h"
#include "tests/kit/RunTool.h"
#include "tests/kit/TempFolder.h"

namespace {

// A JPEG with these Exif tags, as exiftool writes them.
std::string jpeg(const TempFolder& folder, const std::string& name, std::vector<std::string> tags) {
    const std::string path = folder / name;
    kit::run_tool({"convert", "-size", "32x24", "xc:red", path});
    tags.insert(tags.begin(), {"exiftool", "-q", "-overwrite_original"});
    tags.push_back(path);
    kit::run_tool(tags);
    return path;
}

// A RAW file as TIFF/EP lays one out: the camera and the date taken in its first image directory.
std::string tiff_ep(const TempFolder& folder, const std::string& name, const std::string& model,
                    const std::string& taken) {
    using dng_test::detail::Tag;
    const std::string model_text = model + '\0';
    const std::string taken_text = taken + '\0';
    constexpr std::uint32_t kDirectory = 8;
    const auto data = static_cast<std::uint32_t>(kDirectory + dng_test::detail::directory_size(4));
    const std::vector<Tag> tags = {
        {256, 4, 1, 1},
        {257, 4, 1, 1},
        {272, 2, static_cast<std::uint32_t>(model_text.size()), data},
        {36867, 2, static_cast<std::uint32_t>(taken_text.size()), data + static_cast<std::uint32_t>(model_text.size())},
    };
    std::string file = "II";
    dng_test::detail::put16(file, 42);
    dng_test::detail::put32(file, kDirectory);
    file += dng_test::detail::directory(tags) + model_text + taken_text;
    return folder.write(name, file);
}

}  // namespace

TEST(ShotDetails, ReadFromWhereEachKindOfPhotoKeepsThem) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe.jpg").c_str(), 0600), 0);
    struct Case {
        std::string path;
        core::PhotoDetails expected;
        int orientation;  // what the rest of the metadata still says
    };
    const Case cases[] = {
        {jpeg(folder, "burst.jpg",
              {"-DateTimeOriginal=2026:07:14 09:30:00", "-SubSecTimeOriginal=25", "-Model=Canon EOS R6",
               "-Orientation#=6"}),
         {"2026:07:14 09:30:00", "25", "Canon EOS R6"},
         6},
        // Each tag missing in turn: the others are still read.
        {jpeg(folder, "no sub-seconds.jpg", {"-DateTimeOriginal=2026:07:15 08:00:00", "-Orientation#=8"}),
         {"2026:07:15 08:00:00", "", ""},
         8},
        {jpeg(folder, "no date.jpg", {"-Model=Pixel 8", "-Orientation#=3"}), {"", "", "Pixel 8"}, 3},
        {tiff_ep(folder, "DSC_1.NEF", "NIKON D750", "2026:07:16 12:00:00"),
         {"2026:07:16 12:00:00", "", "NIKON D750"},
         1},
        {folder.write("not a photo.jpg", "text"), {}, 1},
        {folder / "pipe.jpg", {}, 1},
        {folder / "missing.jpg", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(picture::read_shot_details(c.path), c.expected);
        try {
            const picture::PhotoFile file(c.path);
            EXPECT_EQ(picture::read_metadata(file).orientation, c.orientation);
        } catch (const Glib::Error&) {
            EXPECT_EQ(c.expected, core::PhotoDetails{});
        }
    }
}
