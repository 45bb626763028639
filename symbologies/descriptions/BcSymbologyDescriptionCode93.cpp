/*
 * Sets the Code 93 measures: symbols and start take 6 elements in 9 modules, and the stop adds a
 * one-module bar.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionCode93.h"

BcSymbologyDescriptionCode93::BcSymbologyDescriptionCode93() {
    quietZoneBefore_ = 10;
    quietZoneAfter_ = 10;
    minimumSymbolCount_ = 3;
    maximumSymbolCount_ = 38;
    elementsPerSymbol_ = 6;
    startElements_ = 6;
    stopElements_ = 7;
    symbolWidth_ = 9;
    startWidth_ = 9;
    stopWidth_ = 10;
    reportsStartStopValues_ = true;
    minimumWidth_ = computeMinimumWidth();
}
