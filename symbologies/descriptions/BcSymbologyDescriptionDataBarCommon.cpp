/*
 * Sets the shared DataBar measures first, so that a derived constructor can replace them.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionDataBarCommon.h"

BcSymbologyDescriptionDataBarCommon::BcSymbologyDescriptionDataBarCommon() {
    elementsPerSymbol_ = 8;
    startElements_ = 2;
    stopElements_ = 2;
    symbolWidth_ = 15;
    startWidth_ = 2;
    stopWidth_ = 2;
}
