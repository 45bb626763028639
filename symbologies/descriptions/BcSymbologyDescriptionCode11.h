#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <array>
#include <cstdint>

// Code 11: width-coded with wide elements 2 narrow. Each symbol counts its
// inter-character gap among its elements instead of using gapElements.
class BcSymbologyDescriptionCode11 : public BcISymbologyDescription {
public:
    // Five element widths (1 narrow, 2 wide, bar first) and the narrow gap.
    using Pattern = std::array<uint8_t, 6>;

    // The value of the start/stop character, next after the data values 0 to 10 ("-").
    static constexpr int32_t kStartStopValue = 11;

    BcSymbologyDescriptionCode11();

    // Indexed by symbol value.
    static const std::array<Pattern, 11>& dataPatterns();
    // The start uses all six entries, the stop the first five.
    static const std::array<Pattern, 1>& startStopPatterns();
};
