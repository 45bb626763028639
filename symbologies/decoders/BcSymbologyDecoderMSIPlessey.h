#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <cstdint>

// MSI Plessey: digits, the last one or two of them check digits of the kind the
// settings select.
class BcSymbologyDecoderMSIPlessey : public BcISymbologyDecoder {
public:
    // checksumKind is a BcChecksumType value: mod10, mod11, mod1010 or mod1110; any
    // other kind checks nothing.
    explicit BcSymbologyDecoderMSIPlessey(int32_t checksumKind)
        : BcISymbologyDecoder("0123456789"), checksumKind_(checksumKind) {}

    int32_t checksumKind() const { return checksumKind_; }

protected:
    bool decode() override;

private:
    const int32_t checksumKind_;
};
