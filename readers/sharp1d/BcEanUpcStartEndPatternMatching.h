#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

// The EAN/UPC start and end guard (bar, space, bar), which measures the ink
// spread from the difference between its bars and its space.
class BcEanUpcStartEndPatternMatching : public BcPatternMatchingClassifyAndAssign {
public:
    using BcPatternMatchingClassifyAndAssign::BcPatternMatchingClassifyAndAssign;

    // A quarter of the bars' excess over the space; 0 when the bars disagree.
    float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
};
