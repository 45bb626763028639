#pragma once

#include "symbologies/decoders/BcDecoderStateCode128A.h"

#include <cstdint>
#include <span>

// DotCode code set A: the data of Code 128 code set A with DotCode's own
// code-set switches and shifts.
class BcDecoderStateDotCodeA : public BcDecoderStateCode128A {
public:
    static const BcDecoderStateDotCodeA& instance();

private:
    BcDecoderStateDotCodeA();

    const State* handleControlSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                     const Settings& settings, Context& context) const override;
};
