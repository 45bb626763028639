/*
 * Adds start and stop widths to the fewest characters' width, without quiet zones.
 */
#include "symbologies/descriptions/BcISymbologyDescription.h"

float BcISymbologyDescription::computeMinimumWidth() const {
    return static_cast<float>(minimumSymbolCount_) * symbolWidth_ + startWidth_ + stopWidth_;
}
