/*
 * Fixes the count at one and replaces the shared element count and symbol width.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionDataBarLimited.h"

BcSymbologyDescriptionDataBarLimited::BcSymbologyDescriptionDataBarLimited() {
    minimumSymbolCount_ = 1;
    maximumSymbolCount_ = 1;
    elementsPerSymbol_ = 14;
    symbolWidth_ = 28;
}
