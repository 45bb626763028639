/*
 * Supplies DotCode's switch table and value range for code set A, while the conversion of data
 * values is inherited from the Code 128 state. Control values go through the handler shared by the
 * DotCode code sets, which tries the common functions before this table.
 */
#include "symbologies/decoders/BcDecoderStateDotCodeA.h"

#include "symbologies/decoders/BcDotCodeControlSymbols.h"

#include <array>

namespace {

// The last number of a shift is subtracted from the value to get its length: 96 to 101 less 95
// shift for 1 to 6 codewords, 103 to 105 less 101 for 2 to 4. Entries without it are latches.
constexpr std::array<BcDotCodeControlSymbols::CodeSetSwitch, 4> kSwitches = {{
    {96, 101, "{SHIFT B}", BcDotCodeControlSymbols::codeSetB, 95},
    {102, 102, "{CODE B}", BcDotCodeControlSymbols::codeSetB},
    {103, 105, "{SHIFT C}", BcDotCodeControlSymbols::codeSetC, 101},
    {106, 106, "{CODE C}", BcDotCodeControlSymbols::codeSetC},
}};

} // namespace

const BcDecoderStateDotCodeA& BcDecoderStateDotCodeA::instance() {
    static const BcDecoderStateDotCodeA& state = *new BcDecoderStateDotCodeA;
    return state;
}

BcDecoderStateDotCodeA::BcDecoderStateDotCodeA() : BcDecoderStateCode128A(BcDotCodeControlSymbols::kMaxCodeword, false) {}

const BcDecoderStateDotCodeA::State* BcDecoderStateDotCodeA::handleControlSymbol(int32_t value, uint64_t index,
                                                                                  std::span<const int32_t> symbols,
                                                                                  const Settings& settings,
                                                                                  Context& context) const {
    // *this is the state that a shift returns to.
    return BcDotCodeControlSymbols::handleInCodeSet(kSwitches, *this, value, index, symbols, settings, context);
}
