// SPDX-License-Identifier: GPL-3.0-or-later
// The photos phones and cameras make, written by the tools that make them (heif-enc, avifenc,
// cwebp, ImageMagick with exiftool for DNG), shown upright at the right size.
#include <glibmm/spawn.h>

#include <fstream>

#include "PictureViewTest.h"
#include "picture/PhotoDecoder.h"
#include "tests/kit/DngWithJpegPreview.h"
#include "tests/kit/RunTool.h"
#include "tests/kit/TempFolder.h"

using namespace picture_test;

namespace {

// A DNG as a raw developer writes one: full-colour linear raw data of `raw` in the first image
// directory, and `preview` uncompressed in the second as its preview, turned as `orientation` says.
std::string save_dng(const Glib::RefPtr<Gdk::Pixbuf>& raw, const Glib::RefPtr<Gdk::Pixbuf>& preview,
                     const TempFolder& folder, const std::string& name, int orientation) {
    const std::string raw_png = save(raw, folder / (name + "-raw.png"), "png");
    const std::string preview_png = save(preview, folder / (name + "-preview.png"), "png");
    const std::string dng = folder / name;
    kit::run_tool(
        {"convert", raw_png, preview_png, "-depth", "8", "-type", "TrueColor", "-compress", "None", "tiff:" + dng});
    kit::run_tool({"exiftool", "-q", "-overwrite_original", "-DNGVersion=1.4.0.0", "-UniqueCameraModel=Test camera",
                   "-IFD0:PhotometricInterpretation#=34892", "-IFD0:SubfileType#=0", "-IFD1:SubfileType#=1",
                   "-IFD0:Orientation#=" + std::to_string(orientation), dng});
    return dng;
}

std::string message_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    } catch (const Glib::Error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

}  // namespace

TEST(PhotoFormats, EachIsShownUprightAtItsSize) {
    TempFolder folder;
    // Stored 400 × 200, red left and blue right. Turned a quarter clockwise it stands 200 × 400 with
    // red on top, and a 200 × 150 view draws it at 75 × 150.
    const auto stored = halves(400, 200, kRed, kBlue);
    const std::string png = save(stored, folder / "source.png", "png");
    const std::string turned_jpeg = save_jpeg_with_orientation(stored, folder / "turned.jpg", 6);

    kit::run_tool({"heif-enc", "-q", "90", "-o", folder / "phone.HEIC", png});
    kit::run_tool({"heif-enc", "-q", "90", "-o", folder / "exif.heic", turned_jpeg});
    kit::run_tool({"avifenc", "-j", "1", "--irot", "3", png, folder / "turned.Avif"});
    kit::run_tool({"cwebp", "-quiet", "-metadata", "exif", turned_jpeg, "-o", folder / "turned.WebP"});
    // A PNG says which way is up in an eXIf chunk; a small one is read whole by gdk-pixbuf, a larger
    // one row by row.
    const std::string turned_png = save(stored, folder / "turned.png", "png");
    const std::string turned_small_png = save(halves(100, 50, kRed, kBlue), folder / "small.png", "png");
    kit::run_tool({"exiftool", "-q", "-overwrite_original", "-Orientation#=6", turned_png, turned_small_png});
    // A preview of other colours than the raw data shows which of the two is on screen.
    const std::string large_preview =
        save_dng(halves(800, 400, kRed, kBlue), halves(400, 200, kGreen, kBlue), folder, "preview.DNG", 6);
    const std::string small_preview =
        save_dng(halves(800, 400, kRed, kBlue), halves(40, 20, kGreen, kBlue), folder, "developed.dng", 6);

    // As cameras write them: a JPEG preview larger than the raw data, which only says how to turn it.
    gchar* jpeg = nullptr;
    gsize jpeg_size = 0;
    halves(400, 200, kGreen, kBlue)->save_to_buffer(jpeg, jpeg_size, "jpeg");
    dng_test::write_dng(folder / "camera.dng", std::string(jpeg, jpeg_size), 400, 200, 60, 40, 8);
    g_free(jpeg);

    struct Case {
        const char* what;
        std::string path;
        const char* natural;
        const char* placed;
        guint32 top_or_left;  // the colour at the top of a standing picture, at the left of a lying one
        guint32 bottom_or_right = kBlue;
    };
    const Case cases[] = {
        {"HEIC", folder / "phone.HEIC", "400x200", "200x100", kRed},
        {"HEIC turns by its own boxes, not by the Exif copy", folder / "exif.heic", "400x200", "200x100", kRed},
        {"AVIF turned by its own boxes", folder / "turned.Avif", "200x400", "75x150", kRed},
        {"WebP turned by its Exif orientation", folder / "turned.WebP", "200x400", "75x150", kRed},
        {"PNG read row by row, turned by its Exif orientation", turned_png, "200x400", "75x150", kRed},
        {"PNG read whole, turned by its Exif orientation", turned_small_png, "50x100", "75x150", kRed},
        {"DNG: its preview holds enough for the view", large_preview, "400x800", "75x150", kGreen},
        {"DNG: its preview is too small, the raw data is developed", small_preview, "400x800", "75x150", kRed},
        {"DNG with a JPEG preview, turned a quarter anticlockwise", folder / "camera.dng", "200x400", "75x150", kBlue,
         kGreen},
    };
    ViewWindow window(200, 150);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.load_and_wait(c.path);
        window.repaint();
        EXPECT_EQ(text(window.probe.picture_size()), c.natural);
        EXPECT_EQ(text(window.probe.placed_size()), c.placed);
        const picture::Size placed = window.probe.placed_size();
        const bool standing = placed.height > placed.width;
        const guint32 first = standing ? window.pixel(placed.width / 2, 8) : window.pixel(8, placed.height / 2);
        const guint32 last = standing ? window.pixel(placed.width / 2, placed.height - 8)
                                      : window.pixel(placed.width - 8, placed.height / 2);
        EXPECT_TRUE(near(first, c.top_or_left)) << std::hex << first;
        EXPECT_TRUE(near(last, c.bottom_or_right)) << std::hex << last;
    }
}

TEST(PhotoFormats, FilesStraightFromRealCamerasAreShownUprightAtTheirSize) {
    struct Case {
        const char* name;
        const char* natural;
        const char* placed;
    };
    const Case cases[] = {
        // Its two previews are smaller than half its raw data, which the view then draws.
        {"CRW_0304.CRW", "1156x860", "200x148"},
        {"IMG_3589.HEIC", "4032x3024", "200x150"},
    };
    ViewWindow window(200, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.load_and_wait(std::string(DAX_TEST_DATA) + "/" + c.name);
        window.repaint();
        EXPECT_EQ(text(window.probe.picture_size()), c.natural);
        EXPECT_EQ(text(window.probe.placed_size()), c.placed);
    }
}

TEST(PhotoFormats, ARawWithoutAPictureSaysSoAndShowsNoOtherPhoto) {
    TempFolder folder;
    const std::string shown = save(solid(40, 30, kGreen), folder / "shown.png", "png");
    ViewWindow window;
    window.load_and_wait(shown);
    struct Case {
        std::string name, content, why;
    };
    const Case cases[] = {
        {"notes.NEF", "not a raw file at all", "the file is cut short or could not be read"},
        {"noise.CR2", std::string(100000, '\x5a'), "it is not a kind of raw photo that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(c.name, c.content);
        const std::string message = message_of([&] { window.load_and_wait(path); });
        EXPECT_NE(message.find(c.name + "\u201d holds no picture that can be shown: " + c.why), std::string::npos)
            << message;
        EXPECT_EQ(window.probe.shown_path(), "");
        window.load_and_wait(shown);
    }
}

TEST(PhotoFormats, EmbeddedPreviewStandsInUprightWithTheWholePhotosSize) {
    TempFolder folder;
    const std::string photo = save_jpeg_with_orientation(halves(800, 400, kRed, kBlue), folder / "photo.jpg", 6);
    const std::string thumbnail = save(halves(160, 80, kRed, kBlue), folder / "thumbnail.jpg", "jpeg");
    kit::run_tool({"exiftool", "-q", "-overwrite_original", "-ThumbnailImage<=" + thumbnail, photo});
    const std::string png = save(solid(80, 60, kGreen), folder / "plain.png", "png");

    const picture::DecodedPicture preview = picture::read_embedded_preview(photo, picture::reader_for(photo));
    EXPECT_EQ(text(picture::size_of(preview.pixels)), "80x160");
    EXPECT_EQ(text(preview.natural), "400x800");
    EXPECT_FALSE(picture::read_embedded_preview(png, picture::reader_for(png)).pixels);
    EXPECT_FALSE(picture::read_embedded_preview(folder / "missing.jpg", "jpeg").pixels);


    // A RAW whose only preview is as large as the photo would take as long to read as the picture.
    for (const int longer_side : {1024, 1025}) {
        SCOPED_TRACE(longer_side);
        gchar* jpeg = nullptr;
        gsize jpeg_size = 0;
        halves(longer_side, 200, kGreen, kBlue)->save_to_buffer(jpeg, jpeg_size, "jpeg");
        const std::string raw = folder / ("camera" + std::to_string(longer_side) + ".dng");
        dng_test::write_dng(raw, std::string(jpeg, jpeg_size), longer_side, 200, 60, 30);
        g_free(jpeg);
        EXPECT_EQ(picture::read_embedded_preview(raw, "raw").pixels != nullptr, longer_side == 1024);
    }
}
