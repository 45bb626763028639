#pragma once

#include "symbologies/decoders/BcDecoderStateCode128.h"

#include <cstdint>
#include <span>

// DotCode binary mode: groups of six codewords (base 103) carry five bytes (base 259),
// a shorter group at the end of the mode one byte less than its codewords.
class BcDecoderStateDotCodeBinary : public BcDecoderStateCode128 {
public:
    static const BcDecoderStateDotCodeBinary& instance();

private:
    BcDecoderStateDotCodeBinary();

    const State* handleControlSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                     const Settings& settings, Context& context) const override;
    void appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols, const Settings& settings,
                          Context& context) const override;
};
