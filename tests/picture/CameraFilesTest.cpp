// SPDX-License-Identifier: GPL-3.0-or-later
// Files straight from real cameras (tests/data) as the picture reading takes them: what identifies a
// live photo's shot, and a RAW file shown all the same when its largest preview is damaged, or said
// in a plain sentence to hold no picture when nothing of it can be read.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glibmm/error.h>
#include <glibmm/spawn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture/PhotoDecoder.h"
#include "picture/PhotoFile.h"
#include "picture/PhotoMetadata.h"
#include "picture/ShotIdentifiersInFiles.h"
#include "tests/kit/CameraFiles.h"
#include "tests/kit/DngWithJpegPreview.h"
#include "tests/kit/TempFolder.h"

namespace {

// A JPEG of one colour, as a file's bytes.
std::string solid_jpeg(int width, int height, guint32 rgba) {
    GdkPixbuf* pixels = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixels, rgba);
    gchar* bytes = nullptr;
    gsize size = 0;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixels, &bytes, &size, "jpeg", nullptr, nullptr));
    std::string jpeg(bytes, size);
    g_free(bytes);
    g_object_unref(pixels);
    return jpeg;
}

// Writes `with` over the bytes of `what` in `file`, and zeros over what it leaves of them.
void overwrite(std::string& file, const std::vector<unsigned char>& what, const std::string& with) {
    const std::size_t at = file.find(std::string(what.begin(), what.end()));
    ASSERT_NE(at, std::string::npos);
    ASSERT_LE(with.size(), what.size());
    file.replace(at, what.size(), with + std::string(what.size() - with.size(), '\0'));
}

// The colour at the middle of a decoded picture, as 0xRRGGBB.
guint32 middle(const picture::DecodedPicture& picture) {
    GdkPixbuf* pixels = picture.pixels.get();
    const guchar* pixel = gdk_pixbuf_get_pixels(pixels) +
                          gdk_pixbuf_get_height(pixels) / 2 * gdk_pixbuf_get_rowstride(pixels) +
                          gdk_pixbuf_get_width(pixels) / 2 * gdk_pixbuf_get_n_channels(pixels);
    return guint32(pixel[0]) << 16 | guint32(pixel[1]) << 8 | pixel[2];
}

bool is_magenta(guint32 rgb) { return (rgb >> 16) > 200 && (rgb >> 8 & 0xff) < 60 && (rgb & 0xff) > 200; }

std::string text(picture::Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

}  // namespace

TEST(CameraFiles, TheShotIdentifierIsReadFromTheFileItselfAndOnlyFromARegularFile) {
    TempFolder folder;
    for (const char* name : {"IMG_3589.HEIC", "IMG_3589.mov", "CRW_0304.CRW", "CRW_0304.THM"})
        kit::copy_camera_file(name, folder / name);
    // The video as an export names it, and names that lead to no file a video could be read from.
    kit::copy_camera_file("IMG_3589.mov", folder / "IMG_3589_HEVC.MOV");
    // A live photo saved as JPEG ("Most Compatible" on the iPhone) carries the same maker note.
    const std::string jpeg = solid_jpeg(16, 16, 0x808080ff);
    folder.write("IMG_3590.JPG", jpeg);
    const std::vector<std::string> copy = {
        "exiftool", "-q",     "-overwrite_original",  "-tagsFromFile", folder / "IMG_3589.HEIC", "-MakerNotes",
        "-Make",    "-Model", folder / "IMG_3590.JPG"};
    int status = -1;
    Glib::spawn_sync("", copy, Glib::SPAWN_SEARCH_PATH, {}, nullptr, nullptr, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(::mkfifo((folder / "clip.MOV").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((folder / "album.mov").c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"IMG_3589.HEIC", kit::kLivePhotoIdentifier},
        {"IMG_3589.mov", kit::kLivePhotoIdentifier},
        {"IMG_3589_HEVC.MOV", kit::kLivePhotoIdentifier},
        {"IMG_3590.JPG", kit::kLivePhotoIdentifier},
        {"CRW_0304.CRW", ""},
        {"CRW_0304.THM", ""},
        {"clip.MOV", ""},  // a named pipe: never opened, so never waited on
        {"album.mov", ""},
        {"missing.mov", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture::read_shot_identifier(folder / c.name), c.expected);
    }
}

TEST(CameraFiles, ARawWhoseLargestPreviewIsDamagedFallsBackToItsOtherPreviewThenToItsRawData) {
    TempFolder folder;
    const std::string as_shot = kit::copy_camera_file("CRW_0304.CRW", folder / "as-shot.CRW");
    // The camera put two JPEG previews into it, 640 × 480 and 160 × 120.
    const std::vector<picture::EmbeddedPreview> previews = picture::read_previews(picture::PhotoFile(as_shot));
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(text(previews[0].size), "640x480");
    EXPECT_EQ(text(previews[1].size), "160x120");

    // Copies with the large preview damaged, and the small one standing out in magenta, where the
    // raw data shows a colour chart.
    const std::string magenta = solid_jpeg(160, 120, 0xff00ffff);
    const std::string shot = kit::camera_file("CRW_0304.CRW");
    std::string small_magenta = shot;
    overwrite(small_magenta, previews[1].bytes, magenta);
    std::string large_damaged = small_magenta;
    overwrite(large_damaged, previews[0].bytes, "\xff\xd8");
    std::string both_damaged = shot;
    overwrite(both_damaged, previews[0].bytes, "\xff\xd8");
    overwrite(both_damaged, previews[1].bytes, "\xff\xd8");
    folder.write("small-magenta.CRW", small_magenta);
    folder.write("large-damaged.CRW", large_damaged);
    folder.write("both-damaged.CRW", both_damaged);

    struct Case {
        const char* name;
        picture::Size view;
        bool magenta;  // the small preview is on screen
    };
    const Case cases[] = {
        {"as-shot.CRW", {150, 112}, false},
        {"small-magenta.CRW", {150, 112}, false},  // the large preview, intact, is read
        {"large-damaged.CRW", {150, 112}, true},   // the small one is large enough for the view
        {"large-damaged.CRW", {400, 300}, false},  // it is not: the raw data is developed
        {"both-damaged.CRW", {150, 112}, false},
    };
    const picture::DecodedPicture reference = picture::decode_picture(as_shot, "raw", {{400, 300}});
    // Upright as the camera held it, at half the raw data's size, which is larger than either preview.
    EXPECT_EQ(text(reference.natural), "1156x860");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + text(c.view));
        const picture::DecodedPicture shown = picture::decode_picture(folder / c.name, "raw", {c.view});
        ASSERT_TRUE(shown.pixels);
        EXPECT_EQ(shown.natural, reference.natural);
        EXPECT_EQ(is_magenta(middle(shown)), c.magenta) << std::hex << middle(shown);
        EXPECT_TRUE(picture::covers(shown, {c.view}));
    }
    // Its stand-in while it is read is the large preview: damaged, there is none, and nothing is said.
    EXPECT_FALSE(picture::read_embedded_preview(folder / "large-damaged.CRW", "raw").pixels);

    // A preview whose file says how large it is, and whose pixels are damaged: a DNG's, larger than
    // its raw data, which then is shown as where the preview is too small to be.
    dng_test::write_dng(folder / "damaged.dng", "\xff\xd8" + std::string(2000, '\0'), 400, 200, 60, 40);
    dng_test::write_dng(folder / "small.dng", solid_jpeg(40, 20, 0xff00ffff), 40, 20, 60, 40);
    const picture::DecodedPicture developed = picture::decode_picture(folder / "damaged.dng", "raw", {{200, 150}});
    ASSERT_TRUE(developed.pixels);
    EXPECT_EQ(middle(developed), middle(picture::decode_picture(folder / "small.dng", "raw", {{200, 150}})));
    EXPECT_FALSE(is_magenta(middle(developed)));
}

TEST(CameraFiles, ARawThatHoldsNoPictureSaysSoInAPlainSentence) {
    TempFolder folder;
    const std::string shot = kit::camera_file("CRW_0304.CRW");
    std::string without_header = shot;
    std::fill_n(without_header.begin(), 26, '\0');
    struct Case {
        std::string name, content, why;
    };
    const Case cases[] = {
        {"empty.CRW", "", "the file is cut short or could not be read"},
        {"half.CRW", shot.substr(0, shot.size() / 2), "it is not a kind of raw photo that can be read"},
        {"nearly.CRW", shot.substr(0, shot.size() - 1), "it is not a kind of raw photo that can be read"},
        {"without-header.CRW", without_header, "it is not a kind of raw photo that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(c.name, c.content);
        std::string message = "(nothing thrown)";
        try {
            picture::decode_picture(path, "raw", {{400, 300}});
        } catch (const Glib::Error& error) {
            message = error.what();
        }
        EXPECT_EQ(message, "\u201c" + path + "\u201d holds no picture that can be shown: " + c.why);
    }
}
