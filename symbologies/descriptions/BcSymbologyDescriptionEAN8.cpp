/*
 * Sets the EAN-8 measures: 8 x 7 modules plus guards of 3, 5 and 3 make 67.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionEAN8.h"

BcSymbologyDescriptionEAN8::BcSymbologyDescriptionEAN8() {
    quietZoneBefore_ = 5;
    quietZoneAfter_ = 5;
    minimumSymbolCount_ = 8;
    maximumSymbolCount_ = 8;
    symmetricStartEnd_ = true;
    minimumWidth_ = computeMinimumWidth() + kCentreGuardWidth;
}
