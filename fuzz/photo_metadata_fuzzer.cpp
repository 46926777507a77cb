// SPDX-License-Identifier: GPL-3.0-or-later
// Photo files as exiv2 and LibRaw read them for the picture decoder: the orientation, previews and
// shot identifier and date taken the metadata gives, and a RAW file's description, preview and
// half-size development. Whatever the bytes, the results stay within what the decoder and the name
// tokens count on.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/NameTokens.h"
#include "picture/PhotoMetadata.h"
#include "picture/RawPhoto.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

// Developing takes time in proportion to the picture; larger ones teach the fuzzer nothing more.
constexpr std::int64_t kLargestDeveloped = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const picture::PhotoMetadata metadata = picture::read_metadata(data, size, {1, 1 << 30});
    require(metadata.orientation >= 1 && metadata.orientation <= 8);
    require(metadata.stored.width >= 0 && metadata.stored.height >= 0);
    require(metadata.preview.empty() || !metadata.preview_type.empty());
    require(metadata.shot_identifier.size() <= 256);
    require(std::all_of(metadata.shot_identifier.begin(), metadata.shot_identifier.end(),
                        [](char c) { return c > ' ' && c <= '~'; }));
    // Whatever the shot's tags hold, a name made from them stays in its folder and on a memory card.
    core::TokenValues values;
    values.when = core::parse_exif_time(metadata.taken, metadata.taken_subseconds);
    values.with_subseconds = true;
    values.camera = core::camera_text(metadata.camera, true);
    const std::string name = core::expand_tokens("{date}_{time}_{year}{month}{day}_{camera}", values);
    require(name.find_first_of("/\\:*?\"<>|") == std::string::npos);

    try {
        const std::unique_ptr<picture::RawPhoto> raw = picture::open_raw_photo(data, size);
        require(raw->orientation() >= 1 && raw->orientation() <= 8);
        const picture::RawPhoto::Preview preview = raw->preview();
        if (preview.kind == picture::RawPhoto::Preview::Kind::rgb)
            require(preview.bytes.size() == std::size_t(preview.size.width) * preview.size.height * 3);
        const picture::Size half = raw->half_size();
        if (half.width > 0 && half.height > 0 && std::int64_t{half.width} * half.height <= kLargestDeveloped) {
            const std::vector<unsigned char> rgb = raw->develop_half_size([] { return false; });
            const picture::Size developed = raw->half_size();
            require(rgb.size() == std::size_t(developed.width) * developed.height * 3);
        }
    } catch (const picture::RawError&) {
        // Not a RAW file LibRaw takes, or one without a picture: the decoder reports it.
    }
    return 0;
}
