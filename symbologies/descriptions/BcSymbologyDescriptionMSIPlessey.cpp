/*
 * Sets the MSI Plessey measures: a digit is four bar and space pairs of 3 modules, so 8 elements
 * in 12 modules.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionMSIPlessey.h"

BcSymbologyDescriptionMSIPlessey::BcSymbologyDescriptionMSIPlessey() {
    quietZoneBefore_ = 7;
    quietZoneAfter_ = 8;
    minimumSymbolCount_ = 3;
    maximumSymbolCount_ = 32;
    elementsPerSymbol_ = 8;
    startElements_ = 2;
    stopElements_ = 3;
    symbolWidth_ = 12;
    startWidth_ = 3;
    stopWidth_ = 4;
    minimumWidth_ = computeMinimumWidth();
}
