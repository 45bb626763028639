/*
 * Turns a barcode location into scanlines in two steps: the placement code lays line segments over
 * the location, then one linear sampler reads the pixels along each of them. The constructor runs
 * this with a one-pixel band and fixed factors and keeps the result.
 */
#include "readers/sharp1d/BcScanlineList.h"

#include "base/KbIImage.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/sharp1d/BcScanlinePlacement.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <vector>

namespace {

constexpr int kBandWidth = 1;
constexpr float kExtensionFactor = 1.2f;
constexpr float kSpreadFactor = 1.0f;

} // namespace

BcScanlineList::BcScanlineList(std::shared_ptr<KbIImage> image, std::shared_ptr<BcBarcodeLocation> location, int,
                               int count) {
    buildScanlinesAcrossLocation(image, location, kBandWidth, count, scanlines_, kExtensionFactor, kSpreadFactor);
}

void buildScanlinesAcrossLocation(const std::shared_ptr<KbIImage>& image,
                                  const std::shared_ptr<BcBarcodeLocation>& location, int bandWidth, int count,
                                  std::list<BcScanline>& list, float extensionFactor, float spreadFactor) {
    // Emptied before the null check, so that a call that returns early leaves no scanlines from an
    // earlier one.
    list.clear();
    if (image == nullptr || location == nullptr)
        return;
    std::vector<BcScanlineSegment> segments;
    const ScanlinePlacementParameters parameters{image->width(), image->height(), extensionFactor, spreadFactor, true};
    computeScanlineSegmentsAcross(parameters, *location, count, segments, true);
    BcScanlineSamplingLinear sampler(image.get(), bandWidth);
    // This can run fewer than count times, because placement drops segments that are too short
    // once clipped.
    for (const BcScanlineSegment& segment : segments) {
        Waveform<unsigned char> samples;
        sampler.sample(segment, samples);
        list.emplace_back(samples, segment);
    }
}
