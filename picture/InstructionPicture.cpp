// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstructionPicture.h"

#include <gio/gio.h>

#include <string>

#include "BuiltIn.h"

namespace picture {

namespace {

// Where the manifest in resources/ puts the pictures: the whole one, and the copy at the view's first
// size, made by the build from its PNG, as 8-bit RGB rows (padded to 4 bytes) and as 32-bit xRGB.
// In the language of the program's texts.
const char* const kWhole = "instructions.png";
const char* const kCopyRgb = "instructions-649.rgb";
const char* const kCopyXrgb = "instructions-649.xrgb";
constexpr int kCopyRgbStride = (InstructionPicture::kCopySize.width * 3 + 3) / 4 * 4;

// A built-in picture's raw pixels where the program keeps them; null when missing or not of that size.
std::shared_ptr<GBytes> raw_pixels(const char* name, int stride) {
    std::shared_ptr<GBytes> bytes(g_resources_lookup_data(built_in_path(name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr),
                                  [](GBytes* b) {
                                      if (b) g_bytes_unref(b);
                                  });
    if (!bytes || g_bytes_get_size(bytes.get()) != gsize(stride) * InstructionPicture::kCopySize.height) return {};
    return bytes;
}

}  // namespace

InstructionPicture::InstructionPicture() : m_copy_xrgb(raw_pixels(kCopyXrgb, kCopyXrgbStride)) {
    // Wrapped where it lies, and only ever read. (A picture made from bytes would be copied whole by
    // the first look at its pixels.)
    if (const std::shared_ptr<GBytes> rgb = raw_pixels(kCopyRgb, kCopyRgbStride)) {
        m_copy = adopt_pixbuf(gdk_pixbuf_new_from_data(
            static_cast<const guchar*>(g_bytes_get_data(rgb.get(), nullptr)), GDK_COLORSPACE_RGB, false, 8,
            kCopySize.width, kCopySize.height, kCopyRgbStride,
            [](guchar*, gpointer bytes) { g_bytes_unref(static_cast<GBytes*>(bytes)); }, g_bytes_ref(rgb.get())));
    }
}

const void* InstructionPicture::copy_xrgb() const {
    return m_copy_xrgb ? g_bytes_get_data(m_copy_xrgb.get(), nullptr) : nullptr;
}

PictureReader::Job InstructionPicture::whole_picture_job() { return {built_in_path(kWhole), kBuiltInReader, true}; }

}  // namespace picture
