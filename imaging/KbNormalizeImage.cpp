/*
 * Remaps intensities through a 256-entry table built from the image's histogram. run checks the
 * input and mode, then one of two methods builds its table, linear or cumulative, and hands it to
 * mapIntensities.
 */
#include "imaging/KbNormalizeImage.h"

#include "base/KbPixelMath.h"
#include "imaging/KbGrayHistogram.h"
#include "base/KbGrayPixels.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// Writes table[intensity] for every pixel; the table is complete before the
// first write, so the destination may be the source.
void mapIntensities(const KbIImage& source, KbIImage& destination, const std::array<uint8_t, 256>& table) {
    const KbGrayPixels in(source);
    for (int y = 0; y < source.height(); ++y) {
        unsigned char* out = kbGrayRow(destination, y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = table[in(x, y)];
    }
}

}  // namespace

bool KbNormalizeImage::hasValidInput() const {
    // The null tests come first because the later ones dereference both images.
    return source_ != nullptr && destination_ != nullptr && source_->width() == destination_->width() &&
           source_->height() == destination_->height() && destination_->type() == KbImageType::Gray8U &&
           kbIsPlainGray(*destination_);
}

bool KbNormalizeImage::run() {
    if (!hasValidInput() || (mode_ != RangeStretch && mode_ != HistogramEqualisation))
        return false;
    if (mode_ == RangeStretch)
        stretchRange();
    else
        equaliseHistogram();
    return true;
}

void KbNormalizeImage::stretchRange() {
    const std::array<int64_t, 256> counts = kbGrayHistogram(*source_);
    // Without pixels all counts are zero, and the searches below would run past the array.
    if (source_->width() == 0 || source_->height() == 0)
        return;
    int lo = 0;
    while (counts[size_t(lo)] == 0)
        ++lo;
    int hi = 255;
    while (counts[size_t(hi)] == 0)
        --hi;
    // A constant image would divide by zero; with 1 its only value maps to 0.
    const int range = hi == lo ? 1 : hi - lo;
    std::array<uint8_t, 256> table{};
    // With lo 50 and hi 150, 100 becomes 50 * 255 / 100 = 127. Entries outside lo..hi stay 0 and
    // are not looked up.
    for (int v = lo; v <= hi; ++v)
        table[size_t(v)] = static_cast<uint8_t>((v - lo) * 255 / range);
    mapIntensities(*source_, *destination_, table);
}

void KbNormalizeImage::equaliseHistogram() {
    const std::array<int64_t, 256> counts = kbGrayHistogram(*source_);
    const float total = static_cast<float>(int64_t{source_->width()} * source_->height());
    if (total == 0)
        return;
    std::array<float, 256> cdf{};
    float sum = 0.0f;
    for (size_t k = 0; k < 256; ++k) {
        sum += static_cast<float>(counts[k]) / total;
        cdf[k] = sum;
    }
    const float cmin = *std::find_if(cdf.begin(), cdf.end(), [](float c) { return c > 0; });
    // The running float sum may not end at exactly 1, so the real maximum is used to bring the
    // brightest value to 255.
    const float cmax = *std::max_element(cdf.begin(), cdf.end());
    float range = cmax - cmin;
    if (range < FLT_EPSILON)
        range = 1.0f;
    std::array<uint8_t, 256> table{};
    // Pixels 10, 20, 20, 30 have cumulative shares 0.25, 0.75 and 1, which become 0, 170 and 255.
    // Entries below the darkest value come out negative and are clamped.
    for (size_t k = 0; k < 256; ++k)
        table[k] = kbClampToByte(kbRoundToInt(((cdf[k] - cmin) / range) * 255.0f));
    mapIntensities(*source_, *destination_, table);
}
