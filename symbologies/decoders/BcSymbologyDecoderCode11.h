#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

// Code 11: the start/stop character at each end around the data and check characters;
// the check characters stay in the text.
class BcSymbologyDecoderCode11 : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderCode11();

protected:
    bool decode() override;
};
