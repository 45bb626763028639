/*
 * Renders a barcode row into a grey image. run() first lets the symbology encoder make its
 * waveform, then blurs the row if a kernel is set, whitens the image and copies the visible part
 * of the row into the visible image rows. The encoder and the image are held by reference and must
 * outlive this object.
 */
#include "symbologies/encoders/BcBarcodeImageEncoder.h"

#include "base/KbImageGray8U.h"
#include "symbologies/encoders/BcBlurKernels.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "symbologies/encoders/BcModulePatterns.h"

#include <algorithm>

namespace {

// The part [begin, end) of `extent` pixels from `origin` that lies inside [0, size).
struct Range {
    int64_t begin;
    int64_t end;
};

// Origin -3 and extent 10 in a size of 5 give [0, 5); origin 8 gives the empty [5, 5). The extent
// is capped before the cast so that the sum cannot overflow.
Range clip(int64_t origin, uint64_t extent, int size) {
    // Any extent beyond this reaches past every image from every int32 origin.
    constexpr uint64_t kBeyondAnyImage = uint64_t{1} << 40;
    const int64_t limit = size;
    const int64_t end = origin + static_cast<int64_t>(std::min(extent, kBeyondAnyImage));
    return {std::clamp<int64_t>(origin, 0, limit), std::clamp<int64_t>(end, 0, limit)};
}

} // namespace

BcBarcodeImageEncoder::BcBarcodeImageEncoder(BcISymbologyEncoder& symbologyEncoder, int32_t originX, int32_t originY,
                                             uint64_t height, KbImageGray8U& image)
    : symbologyEncoder_(symbologyEncoder), originX_(originX), originY_(originY), height_(height), image_(image) {}

bool BcBarcodeImageEncoder::hasValidInput() const { return image_.width() > 0 || image_.height() > 0; }

bool BcBarcodeImageEncoder::run() {
    if (!symbologyEncoder_.run())
        return false;
    Waveform<unsigned char> row(symbologyEncoder_.waveform());
    // Blurring comes before clipping, so pixels at the image edge still take in neighbours that
    // are cut off.
    if (!kernel_.empty())
        filterWaveformWithKernel(row, kernel_);

    // Row by row: margins can make images of hundreds of megapixels.
    const auto pixels = [this](int64_t y) { return image_.data() + image_.pixelOffset(0, static_cast<int>(y)); };
    for (int y = 0; y < image_.height(); ++y)
        std::fill(pixels(y), pixels(y) + image_.width(), kSpacePixel);

    const Range rows = clip(originY_, height_, image_.height());
    const Range columns = clip(originX_, row.size(), image_.width());
    // This must come before the iterators are formed: with no visible column, the offset from
    // originX_ could point outside the row.
    if (columns.begin >= columns.end)
        return true;
    const auto first = row.begin() + (columns.begin - originX_);
    const auto last = row.begin() + (columns.end - originX_);
    for (int64_t y = rows.begin; y < rows.end; ++y)
        std::copy(first, last, pixels(y) + columns.begin);
    return true;
}
