/*
 * Adapts code set B to DotCode with its own switch table and with five values that write control
 * characters instead of switching or shifting. Values below 96 still go to the Code 128
 * conversion. Since 96 to 100 are in neither the table nor the shared functions, the control
 * handler returns null for them and the text comes from the data method.
 */
#include "symbologies/decoders/BcDecoderStateDotCodeB.h"

#include "symbologies/decoders/BcDotCodeControlSymbols.h"

#include <array>
#include <string_view>

namespace {

// SHIFT A has a single value, so it covers one codeword (101 - 100); SHIFT C covers 2 to 4.
constexpr std::array<BcDotCodeControlSymbols::CodeSetSwitch, 4> kSwitches = {{
    {101, 101, "{SHIFT A}", BcDotCodeControlSymbols::codeSetA, 100},
    {102, 102, "{CODE A}", BcDotCodeControlSymbols::codeSetA},
    {103, 105, "{SHIFT C}", BcDotCodeControlSymbols::codeSetC, 101},
    {106, 106, "{CODE C}", BcDotCodeControlSymbols::codeSetC},
}};

// Values 96 to 100.
constexpr std::array<std::string_view, 5> kControlCharacters = {"\r\n", "\t", "\x1C", "\x1D", "\x1E"};

} // namespace

const BcDecoderStateDotCodeB& BcDecoderStateDotCodeB::instance() {
    static const BcDecoderStateDotCodeB& state = *new BcDecoderStateDotCodeB;
    return state;
}

BcDecoderStateDotCodeB::BcDecoderStateDotCodeB() : BcDecoderStateCode128B(BcDotCodeControlSymbols::kMaxCodeword, false) {}

const BcDecoderStateDotCodeB::State* BcDecoderStateDotCodeB::handleControlSymbol(int32_t value, uint64_t index,
                                                                                  std::span<const int32_t> symbols,
                                                                                  const Settings& settings,
                                                                                  Context& context) const {
    return BcDotCodeControlSymbols::handleInCodeSet(kSwitches, *this, value, index, symbols, settings, context);
}

void BcDecoderStateDotCodeB::appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                              const Settings& settings, Context& context) const {
    // These are written directly, not through appendExtendableCharacter, so FNC4 has no effect on
    // them. Value 96 writes two characters, the others one.
    if (value >= 96 && value <= 100) {
        context.text.append(kControlCharacters[static_cast<size_t>(value - 96)]);
        return;
    }
    BcDecoderStateCode128B::appendDataSymbol(value, index, symbols, settings, context);
}
