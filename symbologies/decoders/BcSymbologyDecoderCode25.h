#pragma once

#include "symbologies/decoders/BcSymbologyDecoderTwoOfFive.h"

// Code 25 (industrial 2 of 5): each digit in the five bars of one symbol character.
class BcSymbologyDecoderCode25 : public BcSymbologyDecoderTwoOfFive {
public:
    BcSymbologyDecoderCode25() : BcSymbologyDecoderTwoOfFive(BcSymbology::code25) {}
};
