#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

// Codabar: one of the start/stop characters A to D at each end, both kept in the text.
class BcSymbologyDecoderCodabar : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderCodabar();

protected:
    bool decode() override;
};
