#pragma once

#include "base/KbBitMatrix.h"

#include <cstdint>
#include <memory>
#include <vector>

// Turns a candidate dot grid (a set bit is a dot) into the data codewords of a
// DotCode symbol: orientation from the checkerboard parity, the dot stream in
// placement order, nine-dot codewords, Reed-Solomon correction and unmasking.
// Mirror images are not recognised. Holds no state.
class BcDotCodeDecoder {
public:
    struct ResultData {
        uint8_t mask = 0;                                    // the mask indicator after correction
        // The grid corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) at which
        // the symbol has its top-left; the rest follow it clockwise. The dots read the same
        // turned a quarter (an even side's rows are an odd side's columns): the symbol's
        // top is taken along its longer side.
        int firstCorner = 0;
        std::shared_ptr<std::vector<unsigned int>> codewords;  // as read, mask indicator first
        std::shared_ptr<std::vector<int>> data;               // corrected and unmasked, without the indicator
        int64_t erasures = 0;
        int64_t errors = 0;
        bool valid = false;
    };

    std::shared_ptr<ResultData> decode(const KbBitMatrix& grid) const;

    // The codeword of nine dots, the first most significant; 0 for a pattern that is
    // not a codeword.
    static unsigned int patternToValue(unsigned int pattern);
    // The nine dots of a codeword value below 113.
    static unsigned int valueToPattern(unsigned int value);
};
