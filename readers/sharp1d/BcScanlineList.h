#pragma once

#include "imaging/BcScanline.h"

#include <cstddef>
#include <list>
#include <memory>

class BcBarcodeLocation;
class KbIImage;

// Scanlines across a location, one per equal strip from the start side to the
// end side, sampled one pixel wide, in placement order. Filled once.
class BcScanlineList {
public:
    // The code direction hint is accepted and has no effect.
    BcScanlineList(std::shared_ptr<KbIImage> image, std::shared_ptr<BcBarcodeLocation> location,
                   int codeDirectionHint, int count);

    std::list<BcScanline>::const_iterator begin() const { return scanlines_.begin(); }
    std::list<BcScanline>::const_iterator end() const { return scanlines_.end(); }
    std::size_t size() const { return scanlines_.size(); }
    bool empty() const { return scanlines_.empty(); }

private:
    std::list<BcScanline> scanlines_;
};

// Replaces the list with `count` scanlines across the location, fitted to the
// image, each sampled with a band of bandWidth pixels. Nothing without image or location.
void buildScanlinesAcrossLocation(const std::shared_ptr<KbIImage>& image,
                                  const std::shared_ptr<BcBarcodeLocation>& location, int bandWidth, int count,
                                  std::list<BcScanline>& list, float extensionFactor, float spreadFactor);
