#pragma once

#include "imaging/KbGradientOperator.h"

// Gradients of a downscaled image that still see details finer than its pixels:
// each output pixel takes, of the input's halved central differences inside its
// block (rows i * inputHeight / outputHeight up to the next block, columns alike),
// the one of largest magnitude. Differences are taken samplesAcross times across a
// block's rows and columns where the block is that wide, at every pixel of narrower
// blocks. A code whose
// modules are narrower than an output pixel keeps its bars' direction at any angle,
// where differences of a subsampled image alias into stripes of another direction.
// Outputs are signed 8-bit images; positive values grow brighter downwards and to
// the right, as with KbComputeGradients. A block without an interior input pixel
// gets 0. Images are borrowed.
class KbReduceGradientsByMaximum : public KbGradientOperator {
public:
    KbReduceGradientsByMaximum(const KbIImage* input, KbIImage* gradientY, KbIImage* gradientX, int samplesAcross)
        : KbGradientOperator(input, gradientY, gradientX), samplesAcross_(samplesAcross) {}

    // False, with the outputs untouched, for invalid input, outputs that are not
    // signed 8-bit images, or fewer than one sample across.
    bool run() override;

private:
    int samplesAcross_;
};
