#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"

#include <cstddef>

// A matcher of kind Base that measures the ink spread with `measure` on the runs
// it is asked to match: for start and stop characters, whose bars and spaces of
// equal nominal width sit at known places.
template <typename Base, float (*measure)(const BcBinarizedWaveform&, std::size_t)>
class BcInkSpreadMeasuringMatcher : public Base {
public:
    using Base::Base;

    float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) override {
        return measure(waveform, runIndex);
    }
};
