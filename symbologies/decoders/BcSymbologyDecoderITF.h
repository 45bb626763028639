#pragma once

#include "symbologies/decoders/BcSymbologyDecoderTwoOfFive.h"

// Interleaved 2 of 5: digit pairs, one digit in the bars and one in the spaces.
class BcSymbologyDecoderITF : public BcSymbologyDecoderTwoOfFive {
public:
    BcSymbologyDecoderITF() : BcSymbologyDecoderTwoOfFive(BcSymbology::itf) {}
};
