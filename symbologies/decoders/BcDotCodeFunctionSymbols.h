#pragma once

#include "symbologies/decoders/BcDecoderContextCode128.h"
#include "symbologies/decoders/BcDecoderSettingsCode128.h"
#include "symbologies/decoders/BcIDecoderState.h"

#include <cstdint>
#include <optional>
#include <span>

// The DotCode values that mean the same in code sets A, B and C: FNC1 to FNC3, the
// binary shifts of one character and the latch to binary mode.
struct BcDotCodeFunctionSymbols {
    using State = BcIDecoderState<BcDecoderSettingsCode128>;

    // DotCode data codewords are 0 to 112.
    static constexpr int32_t kMaxCodeword = 112;
    static constexpr int32_t kFnc1 = 107;
    static constexpr int32_t kLatchBinary = 112;

    // Nothing for a value that is no such function. Otherwise handles it and gives the
    // state to continue in: binary mode after the latch, null (stay) for the others.
    static std::optional<const State*> handle(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                              const BcDecoderSettingsCode128& settings,
                                              BcDecoderContextCode128& context);
};
