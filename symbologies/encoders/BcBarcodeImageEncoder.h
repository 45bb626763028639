#pragma once

#include "base/KbIAlgorithm.h"

#include <cstdint>
#include <span>
#include <vector>

class BcISymbologyEncoder;
class KbImageGray8U;

// Draws the row of a configured symbology encoder, optionally blurred, into an
// existing image: the whole image is whitened, then the row is repeated over
// `height` image rows from (originX, originY). Whatever falls outside the image
// is clipped. Neither the encoder nor the image is owned.
class BcBarcodeImageEncoder : public KbIAlgorithm {
public:
    BcBarcodeImageEncoder(BcISymbologyEncoder& symbologyEncoder, int32_t originX, int32_t originY, uint64_t height,
                          KbImageGray8U& image);

    // Copies the kernel (see filterWaveformWithKernel); empty means no blur.
    void setKernel(std::span<const int32_t> kernel) { kernel_.assign(kernel.begin(), kernel.end()); }
    const std::vector<int32_t>& kernel() const { return kernel_; }

    // The image has a width or a height.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return true; }
    // False, with the image untouched, when the symbology encoder refuses its text.
    bool run() override;

private:
    BcISymbologyEncoder& symbologyEncoder_;
    int32_t originX_;
    int32_t originY_;
    uint64_t height_;
    std::vector<int32_t> kernel_;
    KbImageGray8U& image_;
};
