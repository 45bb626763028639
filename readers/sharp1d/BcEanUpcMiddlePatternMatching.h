#pragma once

#include "readers/sharp1d/BcPatternMatchingSoftAssign.h"

// The EAN/UPC centre guard (space, bar, space, bar, space).
class BcEanUpcMiddlePatternMatching : public BcPatternMatchingSoftAssign {
public:
    using BcPatternMatchingSoftAssign::BcPatternMatchingSoftAssign;

    // Half the difference between the mean bar and the mean space.
    float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
};
