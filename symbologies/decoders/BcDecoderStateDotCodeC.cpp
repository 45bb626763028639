/*
 * Adapts code set C to DotCode: its own switch table, and one value that stands for a whole date
 * field. Other data values go to the Code 128 conversion into digit pairs. The date field is the
 * one case here that reads several codewords at once and moves the context's position itself.
 */
#include "symbologies/decoders/BcDecoderStateDotCodeC.h"

#include "symbologies/decoders/BcDotCodeControlSymbols.h"

#include <array>

namespace {

// Set C has no shift to A, only a latch. SHIFT B covers 1 to 4 codewords, such as 104 - 101 = 3.
constexpr std::array<BcDotCodeControlSymbols::CodeSetSwitch, 3> kSwitches = {{
    {101, 101, "{CODE A}", BcDotCodeControlSymbols::codeSetA},
    {102, 105, "{SHIFT B}", BcDotCodeControlSymbols::codeSetB, 101},
    {106, 106, "{CODE B}", BcDotCodeControlSymbols::codeSetB},
}};

constexpr int32_t kDateField = 100;
constexpr int32_t kDateDigitPairs = 3;

} // namespace

const BcDecoderStateDotCodeC& BcDecoderStateDotCodeC::instance() {
    static const BcDecoderStateDotCodeC& state = *new BcDecoderStateDotCodeC;
    return state;
}

BcDecoderStateDotCodeC::BcDecoderStateDotCodeC() : BcDecoderStateCode128C(BcDotCodeControlSymbols::kMaxCodeword, false) {}

const BcDecoderStateDotCodeC::State* BcDecoderStateDotCodeC::handleControlSymbol(int32_t value, uint64_t index,
                                                                                  std::span<const int32_t> symbols,
                                                                                  const Settings& settings,
                                                                                  Context& context) const {
    return BcDotCodeControlSymbols::handleInCodeSet(kSwitches, *this, value, index, symbols, settings, context);
}

void BcDecoderStateDotCodeC::appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                              const Settings& settings, Context& context) const {
    // Values above 100 also take this path, but the base class writes nothing for them.
    if (value != kDateField) {
        BcDecoderStateCode128C::appendDataSymbol(value, index, symbols, settings, context);
        return;
    }
    // An expiry date (AI 17) as three digit pairs, followed by the batch number's AI 10.
    if (symbols.size() - index < 1 + kDateDigitPairs)
        return;
    // All three pairs are checked before anything is written, so a bad codeword can't leave half a
    // date field in the text.
    for (int32_t i = 1; i <= kDateDigitPairs; ++i)
        if (symbols[index + i] < 0 || symbols[index + i] > 99)
            return;
    context.text.append("17");
    for (int32_t i = 1; i <= kDateDigitPairs; ++i)
        appendDigitPair(symbols[index + i], context);
    // The codewords 100, 25, 12, 31 give "1725123110".
    context.text.append("10");
    // Moves past the three pairs as well; otherwise they would be read again as ordinary digits.
    context.position = index + 1 + kDateDigitPairs;
}
