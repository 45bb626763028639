#pragma once

#include "base/KbIAlgorithm.h"
#include "base/Waveform.h"
#include "imaging/BcScanline.h"

#include <vector>

class KbImageGray8U;

// Marks the significant edges of scanlines of equal length in an edge map: one
// row per scanline, one column per sample, 1 at an edge and 0 elsewhere.
class BcScanlineEdgeDetector : public KbIAlgorithm {
public:
    // Neither is owned; the output takes the map's size whatever its own.
    BcScanlineEdgeDetector(const std::vector<BcScanline>* scanlines, KbImageGray8U* output);

    // At least one scanline, of at least 3 samples, all of one length.
    bool hasValidInput() const override;
    // The output already has the map's size.
    bool hasValidParameters() const override;
    // Builds the map into the output; false, leaving it alone, for invalid input.
    bool run() override;

    // The edge flags of samples 1 to n - 2: extrema of the smoothed derivative
    // beyond a threshold set by its spread.
    static Waveform<unsigned char> extractScanlineEdges(const KbVector<unsigned char>& samples);

private:
    const std::vector<BcScanline>* scanlines_;
    KbImageGray8U* output_;
};
