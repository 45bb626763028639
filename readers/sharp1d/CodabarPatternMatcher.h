#pragma once

#include "readers/sharp1d/BcPatternMatchingNonConstantWidth.h"

// Codabar characters (two to four wide elements), each of which must be
// followed by an inter-character gap no wider than gapLimit module widths.
class CodabarPatternMatcher : public BcPatternMatchingNonConstantWidth {
public:
    CodabarPatternMatcher(const std::vector<BcSymbolPattern>& patterns, const std::vector<BcWidthClass>& widthClasses,
                          float gapLimit);

    int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
    unsigned char maxWideElements() const override { return 4; }
    unsigned char minWideElements() const override { return 2; }

    float gapLimit() const { return gapLimit_; }

private:
    float gapLimit_;
};
