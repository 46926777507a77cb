// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: writes a PNG's pixels raw, for a picture the program shows at start-up without
// decoding or converting it.
//
//   raw_pixels PICTURE WIDTH HEIGHT RGB_OUT XRGB_OUT
//
// RGB_OUT: 8-bit red, green, blue for each pixel, every row padded to a multiple of 4 bytes, as a
// GdkPixbuf without alpha keeps them. XRGB_OUT: 32 bits for each pixel, 0x00RRGGBB in this machine's
// byte order, as a 24-bit X display keeps them. Fails when the picture is not WIDTH × HEIGHT, so
// that a picture rendered at another size stops the build.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

bool write_file(const char* path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: raw_pixels PICTURE WIDTH HEIGHT RGB_OUT XRGB_OUT\n");
        return 2;
    }
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(argv[1], &error);
    if (!picture) {
        std::fprintf(stderr, "raw_pixels: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    if (width != std::atoi(argv[2]) || height != std::atoi(argv[3]) || gdk_pixbuf_get_has_alpha(picture)) {
        std::fprintf(stderr, "raw_pixels: %s is %d x %d%s, not %s x %s without alpha\n", argv[1], width, height,
                     gdk_pixbuf_get_has_alpha(picture) ? " with alpha" : "", argv[2], argv[3]);
        g_object_unref(picture);
        return 1;
    }
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    const std::size_t rgb_stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    std::vector<unsigned char> rgb(rgb_stride * height);
    std::vector<unsigned char> xrgb(std::size_t(width) * 4 * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const guchar* from = pixels + std::size_t(y) * stride + std::size_t(x) * channels;
            std::memcpy(&rgb[y * rgb_stride + std::size_t(x) * 3], from, 3);
            const std::uint32_t value = (std::uint32_t(from[0]) << 16) | (std::uint32_t(from[1]) << 8) | from[2];
            std::memcpy(&xrgb[(std::size_t(y) * width + x) * 4], &value, 4);
        }
    }
    g_object_unref(picture);
    if (!write_file(argv[4], rgb) || !write_file(argv[5], xrgb)) {
        std::fprintf(stderr, "raw_pixels: cannot write %s or %s\n", argv[4], argv[5]);
        return 1;
    }
    return 0;
}
