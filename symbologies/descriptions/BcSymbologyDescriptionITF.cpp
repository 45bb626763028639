/*
 * Sets the interleaved 2 of 5 measures.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionITF.h"

BcSymbologyDescriptionITF::BcSymbologyDescriptionITF() {
    quietZoneBefore_ = 8;
    quietZoneAfter_ = 8;
    minimumSymbolCount_ = 4;
    maximumSymbolCount_ = 48;
    elementsPerSymbol_ = 5;
    startElements_ = 4;
    stopElements_ = 3;
    // Two wide and three narrow elements make 2 x 2.5 + 3 = 8.
    symbolWidth_ = 8;
    startWidth_ = 4;
    // One wide and two narrow elements.
    stopWidth_ = 4.5f;
    minimumWidth_ = computeMinimumWidth();
}
