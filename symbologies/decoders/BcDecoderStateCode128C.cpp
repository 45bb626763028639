#include "symbologies/decoders/BcDecoderStateCode128C.h"

#include "symbologies/decoders/BcDecoderStateCode128A.h"
#include "symbologies/decoders/BcDecoderStateCode128B.h"

const BcDecoderStateCode128C& BcDecoderStateCode128C::instance() {
    static const BcDecoderStateCode128C state(kCode128MaxSymbolValue, true);
    return state;
}

const BcDecoderStateCode128C::State* BcDecoderStateCode128C::handleControlSymbol(int32_t value, uint64_t index,
                                                                                  std::span<const int32_t>,
                                                                                  const Settings& settings,
                                                                                  Context& context) const {
    switch (value) {
    case kCodeBOrFnc4:
        appendDebugText("{CODE B}", settings, context);
        return &BcDecoderStateCode128B::instance();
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

void BcDecoderStateCode128C::appendDataSymbol(int32_t value, uint64_t, std::span<const int32_t>, const Settings&,
                                              Context& context) const {
    if (value < 100)
        appendDigitPair(value, context);
}
