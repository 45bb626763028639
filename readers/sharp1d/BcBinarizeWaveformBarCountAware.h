#pragma once

#include "readers/sharp1d/BcIBinarizeWaveform.h"

#include <cstddef>
#include <vector>

// Binarizes a piece of a scanline known to hold barCount bars: keeps the
// strongest alternating extrema, pruning the weakest steps between them until
// 2 x barCount + 1 remain, and puts each edge where the profile crosses the
// level halfway between two neighbouring extrema.
class BcBinarizeWaveformBarCountAware : public BcIBinarizeWaveform {
public:
    // False, leaving `out` alone, for fewer than 3 samples or too few extrema.
    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;
    std::string name() const override { return "bar-count-aware"; }

    std::size_t barCount() const { return barCount_; }
    void setBarCount(std::size_t barCount) { barCount_ = barCount; }
    // The piece starts with a light run, its first extremum being a minimum.
    bool startsWhite() const { return startsWhite_ != 0; }
    void setStartsWhite(bool startsWhite) { startsWhite_ = startsWhite ? 1 : 0; }

private:
    // Positions of the alternating extrema, first sample included.
    std::vector<std::size_t> extremumChain(const Waveform<unsigned char>& v) const;
    // The positions left after pruning to 2 x barCount steps, in order.
    std::vector<std::size_t> strongestExtrema(const Waveform<unsigned char>& v, const std::vector<std::size_t>& chain) const;

    std::size_t barCount_ = 0;
    int startsWhite_ = 0;
};
