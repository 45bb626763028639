/*
 * Turns the values of code set A into characters and passes its control values to the handler it
 * shares with code set B. Each set fetches the other's instance only while handling a symbol, so
 * creating one never requires the other.
 */
#include "symbologies/decoders/BcDecoderStateCode128A.h"

#include "symbologies/decoders/BcDecoderStateCode128B.h"

const BcDecoderStateCode128A& BcDecoderStateCode128A::instance() {
    // Never deleted, so pointers to this state stay valid until the process ends.
    static const BcDecoderStateCode128A& state = *new BcDecoderStateCode128A(kCode128MaxSymbolValue, true);
    return state;
}

const BcDecoderStateCode128A::State* BcDecoderStateCode128A::handleControlSymbol(int32_t value, uint64_t index,
                                                                                 std::span<const int32_t>,
                                                                                 const Settings& settings,
                                                                                 Context& context) const {
    // Here 100 switches to set B and 101 is FNC4; set B swaps the two.
    return handleControlSymbolOfSetAOrB(value, index, BcDecoderStateCode128B::instance(), kCodeBOrFnc4, "{CODE B}",
                                        kCodeAOrFnc4, settings, context);
}

// Value 33 gives 65 ('A'), 64 gives NUL and 95 gives 31; from 96 on nothing is written.
void BcDecoderStateCode128A::appendDataSymbol(int32_t value, uint64_t, std::span<const int32_t>, const Settings&,
                                              Context& context) const {
    // Printable characters from space on, then the control characters from NUL on.
    if (value < 64)
        appendExtendableCharacter(value + 32, context);
    else if (value < 96)
        appendExtendableCharacter(value - 64, context);
}
