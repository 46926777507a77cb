// SPDX-License-Identifier: GPL-3.0-or-later
#include <libraw/libraw.h>

#include <algorithm>
#include <utility>

#include "CameraReaders.h"
#include "core/Translate.h"

namespace picture::camera {

namespace {

// LibRaw's flip bits (1: mirror left to right, 2: upside down, 4: swap the axes) as Exif orientations.
constexpr int kOrientationOfFlip[8] = {1, 2, 4, 3, 5, 8, 6, 7};

// Why LibRaw could not read the file, in words a person understands: LibRaw's own are about itself
// ("Out of order call of libraw function") or obscure ("Input/output error" of a file too short to be
// a raw photo), so none of them is passed on.
std::string reason(int code) {
    switch (code) {
        case LIBRAW_FILE_UNSUPPORTED: return core::tr("it is not a kind of raw photo that can be read");
        case LIBRAW_IO_ERROR:
        case LIBRAW_INPUT_CLOSED: return core::tr("the file is cut short or could not be read");
        case LIBRAW_DATA_ERROR: return core::tr("its data is damaged or cut short");
        case LIBRAW_UNSUFFICIENT_MEMORY:
        case LIBRAW_MEMPOOL_OVERFLOW: return core::tr("there is not enough memory");
        case LIBRAW_TOO_BIG: return core::tr("the picture is too large");
        default: return core::tr("its raw data cannot be read");
    }
}

int stop_when_cancelled(void* data, enum LibRaw_progress, int, int) {
    const auto& cancelled = *static_cast<const std::function<bool()>*>(data);
    return cancelled() ? 1 : 0;
}

struct MemImageFree {
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

class LibRawPhoto final : public RawPhoto {
public:
    explicit LibRawPhoto(const std::string& path) { describe(m_raw->open_file(path.c_str())); }
    // LibRaw only reads the buffer, though its signature does not say so.
    LibRawPhoto(const unsigned char* data, std::size_t size) {
        describe(m_raw->open_buffer(const_cast<unsigned char*>(data), size));
    }

    int orientation() const override { return m_orientation; }
    Size half_size() const override { return m_half; }
    Preview preview() override;
    std::vector<unsigned char> develop_half_size(const std::function<bool()>& cancelled) override;

private:
    // Reads the description of what LibRaw opened, or throws RawError why it did not.
    void describe(int opened);

    std::unique_ptr<LibRaw> m_raw = std::make_unique<LibRaw>();
    int m_orientation = 1;
    Size m_half;
};

void LibRawPhoto::describe(int opened) {
    if (opened != LIBRAW_SUCCESS) throw RawError(reason(opened));
    const libraw_image_sizes_t& sizes = m_raw->imgdata.sizes;
    m_orientation = kOrientationOfFlip[sizes.flip & 7];
    // half_size develops one pixel from each 2 × 2 block of a mosaic sensor, rounding up; data
    // already in full colour (a linear DNG) keeps its size.
    const bool mosaic = m_raw->imgdata.idata.filters != 0;
    m_half = mosaic ? Size{(sizes.width + 1) / 2, (sizes.height + 1) / 2} : Size{sizes.width, sizes.height};
}

RawPhoto::Preview LibRawPhoto::preview() {
    Preview found;
    if (m_raw->unpack_thumb() != LIBRAW_SUCCESS) return found;
    const libraw_thumbnail_t& thumb = m_raw->imgdata.thumbnail;
    if (!thumb.thumb || thumb.tlength == 0) return found;
    const auto* bytes = reinterpret_cast<const unsigned char*>(thumb.thumb);
    if (thumb.tformat == LIBRAW_THUMBNAIL_JPEG) {
        found.kind = Preview::Kind::jpeg;
        found.bytes.assign(bytes, bytes + thumb.tlength);
        found.size = {thumb.twidth, thumb.theight};
    } else if (thumb.tformat == LIBRAW_THUMBNAIL_BITMAP && thumb.tcolors == 3 &&
               std::size_t{thumb.twidth} * thumb.theight * 3 <= thumb.tlength && thumb.twidth > 0 &&
               thumb.theight > 0) {
        found.kind = Preview::Kind::rgb;
        found.bytes.assign(bytes, bytes + std::size_t{thumb.twidth} * thumb.theight * 3);
        found.size = {thumb.twidth, thumb.theight};
    }
    return found;
}

std::vector<unsigned char> LibRawPhoto::develop_half_size(const std::function<bool()>& cancelled) {
    libraw_output_params_t& params = m_raw->imgdata.params;
    params.half_size = 1;
    params.use_camera_wb = 1;
    params.output_bps = 8;
    params.user_flip = 0;  // stored as it is: the picture decoder turns every format upright the same way
    m_raw->set_progress_handler(stop_when_cancelled, const_cast<std::function<bool()>*>(&cancelled));

    int status = m_raw->unpack();
    if (status == LIBRAW_SUCCESS) status = m_raw->dcraw_process();
    if (status == LIBRAW_CANCELLED_BY_CALLBACK || cancelled()) return {};
    if (status != LIBRAW_SUCCESS) throw RawError(reason(status));
    int made = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, MemImageFree> image(m_raw->dcraw_make_mem_image(&made));
    if (!image) throw RawError(reason(made));
    if (image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 || (image->colors != 3 && image->colors != 1))
        throw RawError(core::tr("its raw data developed into a picture of an unexpected kind"));

    m_half = {image->width, image->height};
    const std::size_t pixels = std::size_t{image->width} * image->height;
    std::vector<unsigned char> rgb(pixels * 3);
    if (image->colors == 3) {
        std::copy_n(image->data, rgb.size(), rgb.begin());
    } else {
        for (std::size_t i = 0; i < pixels; ++i) std::fill_n(rgb.begin() + std::ptrdiff_t(i * 3), 3, image->data[i]);
    }
    return rgb;
}

}  // namespace

std::unique_ptr<RawPhoto> raw_photo_of_file(const std::string& path) { return std::make_unique<LibRawPhoto>(path); }

std::unique_ptr<RawPhoto> raw_photo_of_bytes(const unsigned char* data, std::size_t size) {
    return std::make_unique<LibRawPhoto>(data, size);
}

}  // namespace picture::camera
