/*
 * Sets the measures of industrial 2 of 5.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionCode25.h"

BcSymbologyDescriptionCode25::BcSymbologyDescriptionCode25() {
    quietZoneBefore_ = 7;
    quietZoneAfter_ = 7;
    minimumSymbolCount_ = 3;
    maximumSymbolCount_ = 32;
    elementsPerSymbol_ = 10;
    startElements_ = 6;
    stopElements_ = 5;
    // Two wide and three narrow bars plus five narrow spaces: 2 x 2.5 + 3 + 5 = 13.
    symbolWidth_ = 13;
    startWidth_ = 9;
    stopWidth_ = 8;
    minimumWidth_ = computeMinimumWidth();
}
