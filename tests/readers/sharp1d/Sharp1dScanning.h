#pragma once

// The scanner set-up and frame wrapping shared by the sharp 1D reading tests and
// benchmarks: EAN/UPC with add-ons and Code 128, read on the default 1D search
// area of every frame.

#include "base/KbImageDescription.h"
#include "base/KbImageType.h"
#include "base/KbWrapImage.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcSymbologyExtensions.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sharp1dtest {

inline void configureSharp1dScanning(BcBarcodeScannerSettings& settings) {
    for (const BcSymbology s : {BcSymbology::ean13, BcSymbology::upca, BcSymbology::upce, BcSymbology::ean8,
                                BcSymbology::code128, BcSymbology::twoDigitAddOn, BcSymbology::fiveDigitAddOn})
        settings.setSymbologyEnabled(s, true);
    // UPC-A as its twelve digits, not in its EAN-13 form.
    settings.findSymbologySettings(BcSymbology::upca)->setExtensionEnabled(kExtensionRemoveLeadingZero, true);
    // Every length that Code 128 allows, GS1-128 element strings included.
    std::vector<uint16_t> counts;
    for (uint16_t n = 4; n <= 50; ++n)
        counts.push_back(n);
    settings.setActiveSymbolCounts(BcSymbology::code128, counts);
    // The search area alone, on every frame: no localizer is installed.
    settings.setCodeLocationConstraint1d(BcCodeLocationConstraint::restrict);
    settings.setMaxNumberOfCodesPerFrame(4);
}

// Gray bytes, or NV12 bytes (luma, then interleaved chroma at half resolution), as an image.
inline std::shared_ptr<KbIImage> wrapFrame(std::vector<unsigned char>& bytes, int width, int height, bool nv12) {
    KbImageDescription description;
    description.layout = nv12 ? KbImageType::YCbCr420BiPlanar : KbImageType::Gray8U;
    description.width = width;
    description.height = height;
    description.memorySize = bytes.size();
    description.firstPlaneRowBytes = width;
    description.secondPlaneOffset = nv12 ? width * height : 0;
    description.secondPlaneRowBytes = nv12 ? width : 0;
    return kbWrapImage(description, bytes.data());
}

} // namespace sharp1dtest
