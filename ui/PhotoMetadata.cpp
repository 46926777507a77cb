#include "PhotoMetadata.h"

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace ui {

namespace {

void set_up_exiv2_once() {
    static std::once_flag done;
    std::call_once(done, [] {
        // The XMP toolkit must be set up before threads use it; and a damaged file is reported by
        // what it fails to give, not by lines on the terminal.
        Exiv2::XmpParser::initialize();
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    });
}

PhotoMetadata read_from(Exiv2::Image& image, int preview_at_least) {
    PhotoMetadata found;
    image.readMetadata();
    const Exiv2::ExifData& exif = image.exifData();
    const auto tag = Exiv2::orientation(exif);
    if (tag != exif.end() && tag->count() > 0) {
        const long value = tag->toLong();
        if (value >= 1 && value <= 8) found.orientation = static_cast<int>(value);
    }
    found.stored = {image.pixelWidth(), image.pixelHeight()};
    if (found.stored.width <= 0 || found.stored.height <= 0) found.stored = {};

    if (preview_at_least > 0) {
        const Exiv2::PreviewManager previews(image);
        // Listed from the smallest to the largest.
        for (const Exiv2::PreviewProperties& properties : previews.getPreviewProperties()) {
            if (std::max(properties.width_, properties.height_) < static_cast<uint32_t>(preview_at_least)) continue;
            const Exiv2::PreviewImage preview = previews.getPreviewImage(properties);
            found.preview.assign(preview.pData(), preview.pData() + preview.size());
            found.preview_type = preview.mimeType();
            break;
        }
    }
    return found;
}

}  // namespace

PhotoMetadata read_metadata(const std::string& path, int preview_at_least) {
    set_up_exiv2_once();
    try {
        const auto image = Exiv2::ImageFactory::open(path);
        return read_from(*image, preview_at_least);
    } catch (const std::exception&) {
        // Exiv2::AnyError and the standard library's own: no metadata, which is allowed.
        return {};
    }
}

PhotoMetadata read_metadata(const unsigned char* data, std::size_t size, int preview_at_least) {
    set_up_exiv2_once();
    try {
        const auto image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
        return read_from(*image, preview_at_least);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace ui
