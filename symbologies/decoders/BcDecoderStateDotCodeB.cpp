#include "symbologies/decoders/BcDecoderStateDotCodeB.h"

#include "symbologies/decoders/BcDecoderStateDotCodeA.h"
#include "symbologies/decoders/BcDecoderStateDotCodeC.h"
#include "symbologies/decoders/BcDotCodeFunctionSymbols.h"

#include <array>
#include <string_view>

namespace {

// Values 96 to 100.
constexpr std::array<std::string_view, 5> kControlCharacters = {"\r\n", "\t", "\x1C", "\x1D", "\x1E"};

} // namespace

const BcDecoderStateDotCodeB& BcDecoderStateDotCodeB::instance() {
    static const BcDecoderStateDotCodeB state;
    return state;
}

BcDecoderStateDotCodeB::BcDecoderStateDotCodeB() : BcDecoderStateCode128B(BcDotCodeFunctionSymbols::kMaxCodeword, false) {}

const BcDecoderStateDotCodeB::State* BcDecoderStateDotCodeB::handleControlSymbol(int32_t value, uint64_t index,
                                                                                  std::span<const int32_t> symbols,
                                                                                  const Settings& settings,
                                                                                  Context& context) const {
    if (const auto next = BcDotCodeFunctionSymbols::handle(value, index, symbols, settings, context))
        return *next;
    if (value == 101) {
        appendDebugText("{SHIFT A}", settings, context);
        return shiftInto(BcDecoderStateDotCodeA::instance(), 1, context);
    }
    if (value == 102) {
        appendDebugText("{CODE A}", settings, context);
        return &BcDecoderStateDotCodeA::instance();
    }
    if (value >= 103 && value <= 105) {
        appendDebugText("{SHIFT C}", settings, context);
        return shiftInto(BcDecoderStateDotCodeC::instance(), value - 101, context);
    }
    if (value == 106) {
        appendDebugText("{CODE C}", settings, context);
        return &BcDecoderStateDotCodeC::instance();
    }
    return nullptr;
}

void BcDecoderStateDotCodeB::appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                              const Settings& settings, Context& context) const {
    if (value >= 96 && value <= 100) {
        context.text.append(kControlCharacters[static_cast<size_t>(value - 96)]);
        return;
    }
    BcDecoderStateCode128B::appendDataSymbol(value, index, symbols, settings, context);
}
