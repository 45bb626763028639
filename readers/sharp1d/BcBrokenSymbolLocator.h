#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"

#include <cstddef>

class BcISymbologyDescription;

// Finds the Code 128 symbol character that holds two extra runs (one element
// broken into three) when a scanline has exactly two runs too many: the
// candidate that leaves all symbol widths most nearly equal.
class BcBrokenSymbolLocator {
public:
    explicit BcBrokenSymbolLocator(const BcISymbologyDescription* description) : description_(description) {}

    bool hasValidInput() const { return true; }
    bool hasValidParameters() const { return true; }

    // Sets brokenSymbolIndex(); always true.
    bool locate(const BcBinarizedWaveform& runs);
    // The symbol holding the extra runs, -1 when none is found.
    int brokenSymbolIndex() const { return brokenSymbolIndex_; }

    // Normalized entropy of the symbol widths when symbol `candidate` of
    // `symbolCount` holds the extra runs; 1 for zero widths.
    float symbolWidthEntropy(const BcBinarizedWaveform& runs, std::size_t candidate, std::size_t symbolCount) const;
    // The candidate with the largest entropy, -1 when none.
    int mostUniformCandidate(const BcBinarizedWaveform& runs, std::size_t symbolCount) const;

private:
    const BcISymbologyDescription* description_;
    int brokenSymbolIndex_ = -1;
};
