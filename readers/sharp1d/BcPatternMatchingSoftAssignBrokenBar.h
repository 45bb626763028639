#pragma once

#include "readers/sharp1d/BcPatternMatchingSoftAssign.h"

// Soft assignment that can also read a symbol one of whose bars is broken into
// bar, space and bar.
class BcPatternMatchingSoftAssignBrokenBar : public BcPatternMatchingSoftAssign {
public:
    using BcPatternMatchingSoftAssign::BcPatternMatchingSoftAssign;

    // Reads the elementCount + 2 runs at runIndex as a symbol with one broken
    // bar: each bar in turn takes the three runs, the cheapest success wins.
    int matchBrokenBar(const BcBinarizedWaveform& waveform, std::size_t runIndex);
};
