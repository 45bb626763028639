/*
 * Sets the add-on measures, replacing the shared guard sizes; two digits take 4 + 7 + 2 + 7 = 20
 * modules.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionEANAddOn.h"

BcSymbologyDescriptionEANAddOn::BcSymbologyDescriptionEANAddOn() {
    quietZoneBefore_ = 6;
    quietZoneAfter_ = 5;
    minimumSymbolCount_ = 2;
    maximumSymbolCount_ = 5;
    stopElements_ = 2;
    startWidth_ = 4;
    stopWidth_ = 2;
    minimumWidth_ = computeMinimumWidth();
}
