// SPDX-License-Identifier: GPL-3.0-or-later
#include <exiv2/exiv2.hpp>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <vector>

#include "AppleMakerNote.h"
#include "CameraReaders.h"

namespace picture::camera {

namespace {

void set_up_exiv2_once() {
    static std::once_flag done;
    std::call_once(done, [] {
        // The XMP toolkit must be set up before threads use it; and a damaged file is reported by
        // what it fails to give, not by lines on the terminal.
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // HEIC, AVIF and Canon's CR3, where phones and cameras keep their Exif, are read only when
        // asked for.
        Exiv2::enableBMFF(true);
    });
}

// A side as the metadata gives it, 0 when it could not be one.
int side(uint32_t pixels) { return pixels <= uint32_t{std::numeric_limits<int>::max()} ? static_cast<int>(pixels) : 0; }

// The tag in the first group that holds it, as text; "" when none does. Keys are made from numbers:
// exiv2 refuses a name it does not know in a group, and not every group names every tag.
std::string first_text(const Exiv2::ExifData& exif, std::uint16_t tag, std::initializer_list<const char*> groups) {
    for (const char* group : groups) {
        const auto found = exif.findKey(Exiv2::ExifKey(tag, group));
        if (found != exif.end() && found->count() > 0) return found->toString();
    }
    return {};
}

// When and with what the photo was taken. A RAW file following TIFF/EP keeps these in its first
// image directory rather than in an Exif one.
void read_shot(const Exiv2::ExifData& exif, PhotoMetadata& found) {
    constexpr std::uint16_t kModel = 0x0110, kDateTimeOriginal = 0x9003, kSubSecTimeOriginal = 0x9291;
    found.taken = first_text(exif, kDateTimeOriginal, {"Photo", "Image"});
    found.taken_subseconds = first_text(exif, kSubSecTimeOriginal, {"Photo", "Image"});
    found.camera = first_text(exif, kModel, {"Image"});
}

PhotoMetadata read_from(Exiv2::Image& image, PreviewSize preview) {
    PhotoMetadata found;
    image.readMetadata();
    const Exiv2::ExifData& exif = image.exifData();
    const auto tag = Exiv2::orientation(exif);
    if (tag != exif.end() && tag->count() > 0) {
        const long value = tag->toLong();
        if (value >= 1 && value <= 8) found.orientation = static_cast<int>(value);
    }
    const auto maker_note = exif.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote"));
    if (maker_note != exif.end() && maker_note->size() > 0) {
        std::vector<unsigned char> note(maker_note->size());
        maker_note->copy(note.data(), Exiv2::bigEndian);
        found.shot_identifier = apple_media_group_identifier(note.data(), note.size());
    }
    found.stored = {image.pixelWidth(), image.pixelHeight()};
    if (found.stored.width <= 0 || found.stored.height <= 0) found.stored = {};
    read_shot(exif, found);

    if (preview.at_most > 0) {
        const Exiv2::PreviewManager previews(image);
        // Listed from the smallest to the largest.
        for (const Exiv2::PreviewProperties& properties : previews.getPreviewProperties()) {
            const uint32_t longer_side = std::max(properties.width_, properties.height_);
            if (longer_side < static_cast<uint32_t>(preview.at_least)) continue;
            if (longer_side > static_cast<uint32_t>(preview.at_most)) break;
            const Exiv2::PreviewImage image_of_it = previews.getPreviewImage(properties);
            found.preview.assign(image_of_it.pData(), image_of_it.pData() + image_of_it.size());
            found.preview_type = image_of_it.mimeType();
            break;
        }
    }
    return found;
}

}  // namespace

PhotoMetadata metadata_of_file(const std::string& path, PreviewSize preview) {
    set_up_exiv2_once();
    try {
        const auto image = Exiv2::ImageFactory::open(path);
        return read_from(*image, preview);
    } catch (const std::exception&) {
        // Exiv2::AnyError and the standard library's own: no metadata, which is allowed.
        return {};
    }
}

std::vector<EmbeddedPreview> previews_of_file(const std::string& path) {
    set_up_exiv2_once();
    std::vector<EmbeddedPreview> found;
    try {
        const auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        const Exiv2::PreviewManager previews(*image);
        // Listed from the smallest to the largest.
        const Exiv2::PreviewPropertiesList list = previews.getPreviewProperties();
        for (auto properties = list.rbegin(); properties != list.rend(); ++properties) {
            try {
                const Exiv2::PreviewImage preview = previews.getPreviewImage(*properties);
                found.push_back({{preview.pData(), preview.pData() + preview.size()},
                                 preview.mimeType(),
                                 {side(properties->width_), side(properties->height_)}});
            } catch (const std::exception&) {
                // One that cannot be copied out: the others may.
            }
        }
    } catch (const std::exception&) {
        // No metadata: no previews.
    }
    return found;
}

PhotoMetadata metadata_of_bytes(const unsigned char* data, std::size_t size, PreviewSize preview) {
    set_up_exiv2_once();
    try {
        const auto image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
        return read_from(*image, preview);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace picture::camera
