#pragma once

#include "symbologies/decoders/BcDecoderContextCode128.h"
#include "symbologies/decoders/BcDecoderSettingsCode128.h"
#include "symbologies/decoders/BcIDecoderState.h"

#include <cstdint>
#include <span>

// The DotCode values that mean the same in code sets A, B and C (FNC1 to FNC3, the
// binary shifts of one character and the latch to binary mode), and the code-set
// switches that every mode lists in a table of its own.
struct BcDotCodeControlSymbols {
    using State = BcIDecoderState<BcDecoderSettingsCode128>;

    // Values first..last switch to target: a latch, or with a shift offset a shift for
    // value - shiftOffset codewords, after which decoding returns to the current state.
    struct CodeSetSwitch {
        int32_t first;
        int32_t last;
        const char* name;
        const State& (*target)();
        int32_t shiftOffset = 0;
    };

    // DotCode data codewords are 0 to 112.
    static constexpr int32_t kMaxCodeword = 112;
    static constexpr int32_t kFnc1 = 107;
    // The escape of an ECI designator; as the last codeword, the end of a structured-append header.
    static constexpr int32_t kFnc2 = 108;
    static constexpr int32_t kLatchBinary = 112;

    // The states of the code sets, as switch targets.
    static const State& codeSetA();
    static const State& codeSetB();
    static const State& codeSetC();

    // The state the value switches to; null when the table has no switch for it.
    static const State* switchCodeSet(std::span<const CodeSetSwitch> switches, const State& current, int32_t value,
                                      const BcDecoderSettingsCode128& settings, BcDecoderContextCode128& context);
    // The control symbols of code sets A, B and C: the shared functions, else the
    // code-set switches of the current set's table.
    static const State* handleInCodeSet(std::span<const CodeSetSwitch> switches, const State& current, int32_t value,
                                        uint64_t index, std::span<const int32_t> symbols,
                                        const BcDecoderSettingsCode128& settings, BcDecoderContextCode128& context);
};
