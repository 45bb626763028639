/*
 * Turns the values of code set B into characters and passes its control values to the handler it
 * shares with code set A, with the roles of 100 and 101 exchanged.
 */
#include "symbologies/decoders/BcDecoderStateCode128B.h"

#include "symbologies/decoders/BcDecoderStateCode128A.h"

const BcDecoderStateCode128B& BcDecoderStateCode128B::instance() {
    static const BcDecoderStateCode128B& state = *new BcDecoderStateCode128B(kCode128MaxSymbolValue, true);
    return state;
}

const BcDecoderStateCode128B::State* BcDecoderStateCode128B::handleControlSymbol(int32_t value, uint64_t index,
                                                                                 std::span<const int32_t>,
                                                                                 const Settings& settings,
                                                                                 Context& context) const {
    // The fourth and sixth arguments must differ: 101 leaves for set A, while 100 stays in this
    // set as FNC4.
    return handleControlSymbolOfSetAOrB(value, index, BcDecoderStateCode128A::instance(), kCodeAOrFnc4, "{CODE A}",
                                        kCodeBOrFnc4, settings, context);
}

void BcDecoderStateCode128B::appendDataSymbol(int32_t value, uint64_t, std::span<const int32_t>, const Settings&,
                                              Context& context) const {
    // One offset covers the whole set: 0 gives a space, 65 gives 97 ('a') and 95 gives 127.
    if (value < 96)
        appendExtendableCharacter(value + 32, context);
}
