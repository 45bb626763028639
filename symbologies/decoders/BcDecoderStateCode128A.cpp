#include "symbologies/decoders/BcDecoderStateCode128A.h"

#include "symbologies/decoders/BcDecoderStateCode128B.h"
#include "symbologies/decoders/BcDecoderStateCode128C.h"

const BcDecoderStateCode128A& BcDecoderStateCode128A::instance() {
    static const BcDecoderStateCode128A state(kCode128MaxSymbolValue, true);
    return state;
}

const BcDecoderStateCode128A::State* BcDecoderStateCode128A::handleControlSymbol(int32_t value, uint64_t index,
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
        return shiftInto(BcDecoderStateCode128B::instance(), 1, context);
    case kCodeC:
        appendDebugText("{CODE C}", settings, context);
        return &BcDecoderStateCode128C::instance();
    case kCodeBOrFnc4:
        appendDebugText("{CODE B}", settings, context);
        return &BcDecoderStateCode128B::instance();
    case kCodeAOrFnc4:
        handleFnc4(index, settings, context);
        return nullptr;
    case kFnc1:
        handleFnc1(index, settings, context);
        return nullptr;
    default:
        return nullptr;
    }
}

void BcDecoderStateCode128A::appendDataSymbol(int32_t value, uint64_t, std::span<const int32_t>, const Settings&,
                                              Context& context) const {
    // Printable characters from space on, then the control characters from NUL on.
    if (value < 64)
        appendExtendableCharacter(value + 32, context);
    else if (value < 96)
        appendExtendableCharacter(value - 64, context);
}
