/*
 * Holds the width tables of Code 11 and sets the measures the base class keeps for this symbology.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionCode11.h"

namespace {

// The trailing gap is the sixth element, so 0 takes 1+1+1+1+2+1 = 7 modules and 1 takes 8.
constexpr std::array<BcSymbologyDescriptionCode11::Pattern, 11> kDataPatterns = {{
    {1, 1, 1, 1, 2, 1}, // 0
    {2, 1, 1, 1, 2, 1}, // 1
    {1, 2, 1, 1, 2, 1}, // 2
    {2, 2, 1, 1, 1, 1}, // 3
    {1, 1, 2, 1, 2, 1}, // 4
    {2, 1, 2, 1, 1, 1}, // 5
    {1, 2, 2, 1, 1, 1}, // 6
    {1, 1, 1, 2, 2, 1}, // 7
    {2, 1, 1, 2, 1, 1}, // 8
    {2, 1, 1, 1, 1, 1}, // 9
    {1, 1, 2, 1, 1, 1}, // -
}};

constexpr std::array<BcSymbologyDescriptionCode11::Pattern, 1> kStartStopPatterns = {{{1, 1, 2, 2, 1, 1}}};

} // namespace

BcSymbologyDescriptionCode11::BcSymbologyDescriptionCode11() {
    quietZoneBefore_ = 5;
    quietZoneAfter_ = 5;
    minimumSymbolCount_ = 3;
    maximumSymbolCount_ = 32;
    elementsPerSymbol_ = 6;
    startElements_ = 6;
    stopElements_ = 5;
    // The narrowest character counts here: 0, 9 and - take 7 modules, the others 8.
    symbolWidth_ = 7;
    startWidth_ = 8;
    // The stop drops the trailing gap: 1+1+2+2+1 = 7, against 8 for the start.
    stopWidth_ = 7;
    reportsStartStopValues_ = true;
    minimumWidth_ = computeMinimumWidth();
}

const std::array<BcSymbologyDescriptionCode11::Pattern, 11>& BcSymbologyDescriptionCode11::dataPatterns() {
    return kDataPatterns;
}

const std::array<BcSymbologyDescriptionCode11::Pattern, 1>& BcSymbologyDescriptionCode11::startStopPatterns() {
    return kStartStopPatterns;
}
