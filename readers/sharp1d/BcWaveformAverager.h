#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/Waveform.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class BcISymbologyDescription;

// Averages the code regions of several scanlines of one code on a common grid:
// each region, from the code's start to its end plus a margin, is resampled to
// samplesPerUnit grid samples per unit; a scanline whose first 15 code units do
// not correlate with the first scanline's is refused; samples inside runs wider
// than a quiet zone count half. At most 64 scanlines may be added.
class BcWaveformAverager {
public:
    BcWaveformAverager(const BcISymbologyDescription* description, uint16_t marginUnits, uint16_t codeUnits,
                       uint16_t samplesPerUnit);

    // Resamples the first scanline and keeps it as the template; called once, first.
    void setTemplate(const BcBinarizedWaveform& runs, const KbVector<unsigned char>& samples, uint16_t start,
                     uint16_t end);
    // Resamples a scanline and accumulates it unless the correlation check refuses it.
    // Returns whether it was added.
    bool addScanline(const BcBinarizedWaveform& runs, const KbVector<unsigned char>& samples, uint16_t start,
                     uint16_t end, bool checkCorrelation);
    // The weighted mean of everything added so far (zeros before anything was added).
    void average(Waveform<unsigned char>& out) const;

    // Grid samples and their weights, both gridLength() long. `start` and `end`
    // are the code's sample indexes; end < start reads the scanline backwards.
    std::pair<Waveform<unsigned char>, Waveform<unsigned char>> resampleCodeRegion(const BcBinarizedWaveform& runs,
                                                                                   const KbVector<unsigned char>& samples,
                                                                                   uint16_t start, uint16_t end);
    std::size_t gridLength() const { return length_; }

private:
    std::size_t windowStart() const;
    std::size_t windowLength() const;

    const BcISymbologyDescription* description_;
    uint16_t codeUnits_;
    uint16_t marginUnits_;
    uint16_t samplesPerUnit_;
    std::size_t length_;
    std::vector<unsigned char> runWeights_;
    Waveform<short> sums_;
    Waveform<unsigned char> weightSums_;
    Waveform<unsigned char> template_;
    std::vector<float> templateDeviations_;
    float templateMean_ = 0;
    std::size_t correlationWindow_ = 15;
    float minCorrelation_ = 0.75f;
    std::size_t added_ = 0;
};

// Weight 2 for every sample, 1 inside runs between first and last wider than
// the quiet zone before the code (in module widths of that span).
void computeRunWeights(std::vector<unsigned char>& weights, const BcBinarizedWaveform& runs,
                       const BcISymbologyDescription& description, uint16_t first, uint16_t last);

// Correlation of samples [first, first + length) with the template deviations,
// and the denominator it was divided by (correlation 0 when that is below FLT_EPSILON).
std::pair<float, float> correlateWithTemplate(const KbVector<unsigned char>& samples,
                                              const std::vector<float>& deviations, std::size_t first,
                                              std::size_t length);
