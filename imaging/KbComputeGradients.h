#pragma once

#include "imaging/KbGradientOperator.h"

// Differences of neighbouring pixels, vertical and horizontal, into two images of
// one kind that may be smaller than the input (output pixel (j, i) samples the
// input at (j * inputWidth / outputWidth, i * inputHeight / outputHeight)). The
// kind of the outputs chooses the kernel:
// - 8-bit gray: absolute forward differences, 0 in the last column and row;
// - signed 8-bit: central differences halved (rounded down), 0 on the border;
// - float: central differences halved, 0 on the border.
// With colour gradients the 8-bit kernel takes the largest channel difference and
// the float kernel the channel difference of largest magnitude; there is no signed
// colour kernel. Positive values grow brighter downwards and to the right. The
// input's intensities are those of getPixel (see KbGrayPixels) and its colours
// those of getRGB, so any kind serves. Images are borrowed.
class KbComputeGradients : public KbGradientOperator {
public:
    KbComputeGradients(const KbIImage* input, KbIImage* gradientY, KbIImage* gradientX)
        : KbGradientOperator(input, gradientY, gradientX) {}

    void setColorGradients(bool colorGradients) { colorGradients_ = colorGradients; }

    // False, with the outputs untouched, for invalid input and for outputs of
    // different kinds or of a kind without a kernel.
    bool run() override;

private:
    // The rows and columns a kernel cannot reach: forward differences miss the last
    // ones, central differences the first ones too.
    enum class Border { Last, FirstAndLast };

    template <typename Sample, typename Kernel>
    void fill(Border border, Kernel kernel);

    bool colorGradients_ = false;
};
