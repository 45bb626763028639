#pragma once

#include "readers/sharp1d/ScanlineMetaData.h"

#include <cstdint>
#include <string>
#include <vector>

// What the blurry reader decoded at one symbol position, from the best candidate of the
// position and its distance to the second best. Every field is -1 until filled.
struct BcBlurrySymbolMatch {
    int32_t idx = -1;              // the symbol position
    int32_t rowIndex = -1;         // the best candidate's pattern row
    int32_t cnf = -1;              // the best candidate's distance
    int32_t off = -1;              // the best candidate's shift
    int32_t dist = -1;             // second-best distance minus best distance; -1 with one candidate
    int32_t waveformScore = -1;    // the best candidate's partial distances
    int32_t derivativeScore = -1;
    int32_t blurWidth = -1;        // half-maximum width of the best candidate's blur level

    // "{cnf: 17, off: -3, dist: 5, idx: 2}", for diagnostics.
    std::string toString() const;
};

// A scanline as the blurry reader decoded it.
struct BlurryScanlineMetaData : ScanlineMetaData {
    using ScanlineMetaData::ScanlineMetaData;

    int32_t blurryIndex = -1;
    std::vector<BcBlurrySymbolMatch> symbolMatches;
};
