#pragma once

#include "symbologies/decoders/BcDecoderStateCode128B.h"

#include <cstdint>
#include <span>

// DotCode code set B: the data of Code 128 code set B with DotCode's own
// code-set switches and shifts, and CR LF, HT, FS, GS and RS as values 96 to 100.
class BcDecoderStateDotCodeB : public BcDecoderStateCode128B {
public:
    static const BcDecoderStateDotCodeB& instance();

private:
    BcDecoderStateDotCodeB();

    const State* handleControlSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                     const Settings& settings, Context& context) const override;
    void appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols, const Settings& settings,
                          Context& context) const override;
};
