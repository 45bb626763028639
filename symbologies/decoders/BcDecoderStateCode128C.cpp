/*
 * Turns each value below 100 into two digits and handles the three control values of code set C
 * itself. It doesn't use the handler of sets A and B, because here both 100 and 101 switch sets
 * and neither is FNC4.
 */
#include "symbologies/decoders/BcDecoderStateCode128C.h"

#include "symbologies/decoders/BcDecoderStateCode128A.h"
#include "symbologies/decoders/BcDecoderStateCode128B.h"

const BcDecoderStateCode128C& BcDecoderStateCode128C::instance() {
    static const BcDecoderStateCode128C& state = *new BcDecoderStateCode128C(kCode128MaxSymbolValue, true);
    return state;
}

const BcDecoderStateCode128C::State* BcDecoderStateCode128C::handleControlSymbol(int32_t value, uint64_t index,
                                                                                 std::span<const int32_t>,
                                                                                 const Settings& settings,
                                                                                 Context& context) const {
    if (value == kCodeBOrFnc4)
        return switchTo(BcDecoderStateCode128B::instance(), "{CODE B}", settings, context);
    if (value == kCodeAOrFnc4)
        return switchTo(BcDecoderStateCode128A::instance(), "{CODE A}", settings, context);
    if (value == kFnc1)
        handleFnc1(index, settings, context);
    // Reached after FNC1 as well as for data values; null means that decoding stays in this set.
    return nullptr;
}

void BcDecoderStateCode128C::appendDataSymbol(int32_t value, uint64_t, std::span<const int32_t>, const Settings&,
                                              Context& context) const {
    // Value 7 gives "07", so each data symbol adds exactly two digits.
    if (value < 100)
        appendDigitPair(value, context);
}
