/*
 * Sets the Code 39 measures, with start and stop shaped like a symbol.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionCode39.h"

BcSymbologyDescriptionCode39::BcSymbologyDescriptionCode39() {
    quietZoneBefore_ = 10;
    quietZoneAfter_ = 10;
    minimumSymbolCount_ = 1;
    maximumSymbolCount_ = 38;
    elementsPerSymbol_ = 9;
    startElements_ = 9;
    stopElements_ = 9;
    gapElements_ = 1;
    // Three wide and six narrow elements give 3 x 2.5 + 6 = 13.5, without the gap.
    symbolWidth_ = 13.5f;
    startWidth_ = 13.5f;
    stopWidth_ = 13.5f;
    reportsStartStopValues_ = true;
    minimumWidth_ = computeMinimumWidth() + static_cast<float>(minimumSymbolCount_) * kMinimumGap;
}
