// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>  // after <cstdio>: it needs FILE

#include "tests/kit/DngWithJpegPreview.h"
#include "tests/kit/ExifOrientation.h"

namespace bench {

// Supplies the benchmarks with timings, memory figures and generated photos. make_photo builds the
// whole picture in memory from a seed, saves it through gdk-pixbuf and, for some kinds, reworks
// the file with an external tool or the test kit; make_panorama instead streams one generated row
// at a time into libjpeg or libpng. Memory figures come from the kernel's status file, so a peak
// belongs to one operation only if reset_peak_rss ran just before it. A picture that cannot be
// saved or converted ends in an exception.
double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes the samples by value because it sorts them. A quantile is the nearest sample, not an
// interpolation: of 7 samples the median is index 3 and the 95th percentile lround(5.7) = 6, the
// slowest; of 4, the median is index 2, the upper middle one. No samples give zeros.
Figures figures(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        return samples[std::min(samples.size() - 1, std::size_t(std::lround(q * double(samples.size() - 1))))];
    };
    return {at(0.5), at(0.95)};
}

namespace {

double status_mib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon keeps a field from matching a longer name that starts alike. stod skips the
        // blanks and stops before the unit, so "VmRSS: 204800 kB" gives 204800 / 1024 = 200 MiB.
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0;
}

}  // namespace

double rss_mib() { return status_mib("VmRSS"); }
double peak_rss_mib() { return status_mib("VmHWM"); }

void reset_peak_rss() {
    // Writing 5 here sets the peak back to the present resident size (Linux 4.0 and later).
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string verdict(bool met) { return met ? "pass" : "MISS"; }

const char* kind_name(PhotoKind kind) {
    switch (kind) {
        case PhotoKind::Jpeg24: return "JPEG 24 MP";
        case PhotoKind::Jpeg12: return "JPEG 12 MP";
        case PhotoKind::Progressive24: return "progressive JPEG 24 MP";
        case PhotoKind::Png12: return "PNG 12 MP";
        case PhotoKind::Turned24: return "JPEG 24 MP, Exif orientation 6";
        case PhotoKind::Heic12: return "HEIC 12 MP";
        case PhotoKind::RawPreview24: return "RAW, 24 MP JPEG preview";
    }
    return "?";
}

const std::vector<PhotoKind>& all_kinds() {
    // Built on the first call and kept until exit, so the reference stays valid. bench_decode
    // prints its rows in this order.
    static const std::vector<PhotoKind> kinds = {PhotoKind::Jpeg24,      PhotoKind::Jpeg12,   PhotoKind::Progressive24,
                                                 PhotoKind::Png12,       PhotoKind::Turned24, PhotoKind::Heic12,
                                                 PhotoKind::RawPreview24};
    return kinds;
}

const char* extension_of(PhotoKind kind) {
    switch (kind) {
        case PhotoKind::Png12: return ".png";
        case PhotoKind::Heic12: return ".heic";
        case PhotoKind::RawPreview24: return ".dng";
        default: return ".jpg";
    }
}

namespace {

// Gradients across the frame with a coloured band, under noise of a few levels per pixel.
GdkPixbuf* photo_like(int width, int height, unsigned seed) {
    // The caller owns the returned reference and has to unref it.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // The noise is a xorshift generator started from the seed, so the same seed gives the same
    // pixels on every run.
    std::uint32_t state = 2463534242u ^ (seed * 2654435761u);
    auto clamp = [](int v) { return static_cast<guchar>(v < 0 ? 0 : v > 255 ? 255 : v); };
    for (int y = 0; y < height; ++y) {
        guchar* row = pixels + std::size_t(y) * stride;
        // Cuts the height into seven strips and picks the channel that is raised by 40 in each.
        // With height 4000 and seed 1, row 0 gives (0 + 1) % 3 = 1, green, and row 600 gives (1 +
        // 1) % 3 = 2, blue.
        const int band = (y * 7 / height + seed) % 3;
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state % 49) - 24;
            const int across = x * 255 / width;
            const int down = y * 255 / height;
            guchar* pixel = row + 3 * std::size_t(x);
            pixel[0] = clamp(across + noise + (band == 0 ? 40 : 0));
            pixel[1] = clamp(down + noise / 2 + (band == 1 ? 40 : 0));
            pixel[2] = clamp(255 - (across + down) / 2 + noise + (band == 2 ? 40 : 0));
        }
    }
    return pixbuf;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Says "turn a quarter clockwise to show".
void add_orientation_6(const std::string& path) { write_all(path, kit::with_exif_orientation(read_all(path), 6)); }

void save(GdkPixbuf* pixbuf, const std::string& path, const char* type, const char* key, const char* value) {
    GError* error = nullptr;
    if (!gdk_pixbuf_save(pixbuf, path.c_str(), type, &error, key, value, nullptr)) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(message);
    }
}

void run_tool(const std::vector<std::string>& argv) {
    int status = 0;
    // Waits for the tool to end. A tool that cannot be started makes spawn_sync itself throw; a
    // non-zero status covers one that ran and failed.
    Glib::spawn_sync("", argv, Glib::SPAWN_SEARCH_PATH, {}, nullptr, nullptr, &status);
    if (status != 0) throw std::runtime_error(argv.front() + " failed");
}

}  // namespace

std::string floor_file(const std::string& path, PhotoKind kind) {
    // make_photo writes the preview under this same name, so the two stay in step: photo.dng has
    // photo.dng.preview.jpg beside it.
    return kind == PhotoKind::RawPreview24 ? path + ".preview.jpg" : path;
}

void make_photo(const std::string& path, PhotoKind kind, unsigned seed) {
    // 4240 × 2832 is 12.0 million pixels and 6000 × 4000 is 24 million. A kind not listed here is
    // made at the larger size.
    const bool twelve = kind == PhotoKind::Jpeg12 || kind == PhotoKind::Png12 || kind == PhotoKind::Heic12;
    GdkPixbuf* pixbuf = twelve ? photo_like(4240, 2832, seed) : photo_like(6000, 4000, seed);
    if (kind == PhotoKind::Png12) {
        save(pixbuf, path, "png", "compression", "3");
    } else if (kind == PhotoKind::Heic12) {
        // As a phone writes it: HEVC at about the JPEG's quality, through libheif's own encoder.
        const std::string jpeg = path + ".source.jpg";
        save(pixbuf, jpeg, "jpeg", "quality", "90");
        run_tool({"heif-enc", "-q", "80", "-o", path, jpeg});
        g_remove(jpeg.c_str());
    } else if (kind == PhotoKind::RawPreview24) {
        // As a camera writes it: a full-size JPEG preview beside raw data the view never needs. The
        // preview stays beside it as a file of its own, for gdk-pixbuf's floor.
        const std::string jpeg = floor_file(path, kind);
        save(pixbuf, jpeg, "jpeg", "quality", "90");
        dng_test::write_dng(path, read_all(jpeg), 6000, 4000, 600, 400);
    } else if (kind == PhotoKind::Progressive24) {
        // gdk-pixbuf writes only baseline JPEGs; ImageMagick rewrites it progressive.
        const std::string baseline = path + ".baseline.jpg";
        save(pixbuf, baseline, "jpeg", "quality", "90");
        const std::vector<std::string> argv = {"convert", baseline, "-interlace", "JPEG", "-quality", "90", path};
        int status = 0;
        Glib::spawn_sync("", argv, Glib::SPAWN_SEARCH_PATH, {}, nullptr, nullptr, &status);
        // Removed before the status is looked at, so a conversion that fails leaves no baseline
        // file behind.
        g_remove(baseline.c_str());
        if (status != 0) throw std::runtime_error("convert failed to write a progressive JPEG");
    } else {
        save(pixbuf, path, "jpeg", "quality", "90");
        // Only the Exif tag is added; the stored pixels stay 6000 wide and 4000 high, and turning
        // them is left to the reader.
        if (kind == PhotoKind::Turned24) add_orientation_6(path);
    }
    g_object_unref(pixbuf);
}

namespace {

// A sky over hills, row by row: gradients with a little noise, so that it compresses as a real one does.
class Sky {
public:
    Sky(int width, int height) : m_width(width), m_height(height), m_row(std::size_t(width) * 3) {}
    // Fills the one row buffer and returns it, so the pointer's content lasts only until the next
    // call. The noise state runs on between calls: the same picture comes out only if the rows are
    // asked for in the same order.
    unsigned char* row(int y) {
        for (int x = 0; x < m_width; ++x) {
            m_state ^= m_state << 13;
            m_state ^= m_state >> 17;
            m_state ^= m_state << 5;
            const int noise = int(m_state % 9) - 4;
            // The skyline is a sine wave around mid-height with an eighth of the height as its
            // swing: for 4000 rows it moves between rows 1500 and 2500.
            const bool hill = y > m_height / 2 + int(m_height / 8 * std::sin(x / 900.0));
            unsigned char* pixel = &m_row[std::size_t(x) * 3];
            pixel[0] = static_cast<unsigned char>(std::clamp((hill ? 60 : 120) + noise + x * 60 / m_width, 0, 255));
            pixel[1] = static_cast<unsigned char>(std::clamp((hill ? 140 : 170) + noise, 0, 255));
            pixel[2] = static_cast<unsigned char>(std::clamp((hill ? 50 : 230) + noise - y * 40 / m_height, 0, 255));
        }
        return m_row.data();
    }

private:
    int m_width;
    int m_height;
    std::vector<unsigned char> m_row;
    std::uint32_t m_state = 2463534242u;
};

}  // namespace

void make_panorama(const std::string& path, int width, int height) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    Sky sky(width, height);
    // The match is case-sensitive: a path ending in ".JPG" gets a PNG.
    if (path.ends_with(".jpg")) {
        jpeg_compress_struct jpeg{};
        jpeg_error_mgr errors{};
        // The error manager has to be in place before jpeg_create_compress, which may already
        // report through it.
        jpeg.err = jpeg_std_error(&errors);
        jpeg_create_compress(&jpeg);
        jpeg_stdio_dest(&jpeg, file);
        jpeg.image_width = JDIMENSION(width);
        jpeg.image_height = JDIMENSION(height);
        jpeg.input_components = 3;
        jpeg.in_color_space = JCS_RGB;
        // Needs in_color_space set beforehand, and resets the quality, so jpeg_set_quality has to
        // come after it.
        jpeg_set_defaults(&jpeg);
        jpeg_set_quality(&jpeg, 90, TRUE);
        jpeg_start_compress(&jpeg, TRUE);
        for (int y = 0; y < height; ++y) {
            JSAMPROW row = sky.row(y);
            jpeg_write_scanlines(&jpeg, &row, 1);
        }
        jpeg_finish_compress(&jpeg);
        jpeg_destroy_compress(&jpeg);
    } else {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Without interlacing one pass is enough, so each row is generated and written once, from
        // the top.
        for (int y = 0; y < height; ++y) png_write_row(png, sky.row(y));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
    }
    // Neither library closes the stream it was given, so this serves both branches.
    std::fclose(file);
}

void dwell(double ms) {
    const double end = now_ms() + ms;
    // The limit lies 1000 above the wait, so that the clock test normally ends the loop:
    // dwell(250) passes 1250.
    run_until([&] { return now_ms() >= end; }, unsigned(ms) + 1000);
}

}  // namespace bench
