/*
 * Sets the fixed Codabar geometry once, on construction.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionCodabar.h"

BcSymbologyDescriptionCodabar::BcSymbologyDescriptionCodabar() {
    quietZoneBefore_ = 8;
    quietZoneAfter_ = 8;
    minimumSymbolCount_ = 3;
    maximumSymbolCount_ = 32;
    elementsPerSymbol_ = 7;
    startElements_ = 7;
    stopElements_ = 7;
    gapElements_ = 1;
    symbolWidth_ = 10;
    startWidth_ = 11.5f;
    stopWidth_ = 11.5f;
    reportsStartStopValues_ = true;
    // Must follow the assignments it reads: 3 * 10 + 11.5 + 11.5 = 53 modules.
    minimumWidth_ = computeMinimumWidth();
}
