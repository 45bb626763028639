#include "symbologies/decoders/BcDecoderStateCode128B.h"

#include "symbologies/decoders/BcDecoderStateCode128A.h"
#include "symbologies/decoders/BcDecoderStateCode128C.h"

const BcDecoderStateCode128B& BcDecoderStateCode128B::instance() {
    static const BcDecoderStateCode128B state(kCode128MaxSymbolValue, true);
    return state;
}

const BcDecoderStateCode128B::State* BcDecoderStateCode128B::handleControlSymbol(int32_t value, uint64_t index,
                                                                                  std::span<const int32_t>,
                                                                                  const Settings& settings,
                                                                                  Context& context) const {
    switch (value) {
    case kFnc3:
        appendDebugText("{FNC3}", settings, context);
        return nullptr;
    case kFnc2:
        appendDebugText("{FNC2}", settings, context);
        return nullptr;
    case kShift:
        appendDebugText("{SHIFT}", settings, context);
        return shiftInto(BcDecoderStateCode128A::instance(), 1, context);
    case kCodeC:
        appendDebugText("{CODE C}", settings, context);
        return &BcDecoderStateCode128C::instance();
    case kCodeBOrFnc4:
        handleFnc4(index, settings, context);
        return nullptr;
    case kCodeAOrFnc4:
        appendDebugText("{CODE A}", settings, context);
        return &BcDecoderStateCode128A::instance();
    case kFnc1:
        handleFnc1(index, settings, context);
        return nullptr;
    default:
        return nullptr;
    }
}

void BcDecoderStateCode128B::appendDataSymbol(int32_t value, uint64_t, std::span<const int32_t>, const Settings&,
                                              Context& context) const {
    if (value < 96)
        appendExtendableCharacter(value + 32, context);
}
