#pragma once

#include <cstdint>

// The match of one pattern-table row at one code position; lower distances are better.
// The two partial scores and the shift exist only after the cross-correlation pass.
struct BcBlurryPatternMatch {
    int32_t distance = -1;
    int32_t waveformScore = -1;
    int32_t derivativeScore = -1;
    int32_t rowIndex = -1;
    int32_t shift = -1;
    // Half-maximum width of the blur kernel of the level the row belongs to.
    int32_t blurWidth = -1;
};
