#include "symbologies/decoders/BcDecoderStateDotCodeA.h"

#include "symbologies/decoders/BcDecoderStateDotCodeB.h"
#include "symbologies/decoders/BcDecoderStateDotCodeC.h"
#include "symbologies/decoders/BcDotCodeFunctionSymbols.h"

const BcDecoderStateDotCodeA& BcDecoderStateDotCodeA::instance() {
    static const BcDecoderStateDotCodeA state;
    return state;
}

BcDecoderStateDotCodeA::BcDecoderStateDotCodeA() : BcDecoderStateCode128A(BcDotCodeFunctionSymbols::kMaxCodeword, false) {}

const BcDecoderStateDotCodeA::State* BcDecoderStateDotCodeA::handleControlSymbol(int32_t value, uint64_t index,
                                                                                  std::span<const int32_t> symbols,
                                                                                  const Settings& settings,
                                                                                  Context& context) const {
    if (const auto next = BcDotCodeFunctionSymbols::handle(value, index, symbols, settings, context))
        return *next;
    if (value >= 96 && value <= 101) {
        appendDebugText("{SHIFT B}", settings, context);
        return shiftInto(BcDecoderStateDotCodeB::instance(), value - 95, context);
    }
    if (value == 102) {
        appendDebugText("{CODE B}", settings, context);
        return &BcDecoderStateDotCodeB::instance();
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

void BcDecoderStateDotCodeA::appendDataSymbol(int32_t value, uint64_t index, std::span<const int32_t> symbols,
                                              const Settings& settings, Context& context) const {
    BcDecoderStateCode128A::appendDataSymbol(value, index, symbols, settings, context);
}
