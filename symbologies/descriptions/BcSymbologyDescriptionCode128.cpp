/*
 * Sets the Code 128 measures: symbols and start share 6 elements in 11 modules, while the stop has
 * 7 elements in 13.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionCode128.h"

BcSymbologyDescriptionCode128::BcSymbologyDescriptionCode128() {
    quietZoneBefore_ = 10;
    quietZoneAfter_ = 10;
    minimumSymbolCount_ = 2;
    maximumSymbolCount_ = 48;
    elementsPerSymbol_ = 6;
    startElements_ = 6;
    stopElements_ = 7;
    symbolWidth_ = 11;
    startWidth_ = 11;
    stopWidth_ = 13;
    reportsStartStopValues_ = true;
    minimumWidth_ = computeMinimumWidth();
}
