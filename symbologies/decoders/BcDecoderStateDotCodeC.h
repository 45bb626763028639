#pragma once

#include "symbologies/decoders/BcDecoderStateCode128C.h"

#include <cstdint>
#include <span>

// DotCode code set C: the data of Code 128 code set C with DotCode's own
// code-set switches and shifts, and value 100 as a GS1 date field "17" + YYMMDD + "10".
class BcDecoderStateDotCodeC : public BcDecoderStateCode128C {
public:
    static const BcDecoderStateDotCodeC& instance();

private:
    BcDecoderStateDotCodeC();

    const State* handleControlSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                     const Settings& settings, Context& context) const override;
    void appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols, const Settings& settings,
                          Context& context) const override;
};
