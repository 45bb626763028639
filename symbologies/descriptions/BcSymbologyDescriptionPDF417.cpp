/*
 * Sets the PDF417 row measures: codewords and start take 8 elements in 17 modules, the stop 9
 * elements in 18.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionPDF417.h"

BcSymbologyDescriptionPDF417::BcSymbologyDescriptionPDF417() {
    quietZoneBefore_ = 2;
    quietZoneAfter_ = 2;
    minimumSymbolCount_ = 2;
    maximumSymbolCount_ = 32;
    elementsPerSymbol_ = 8;
    startElements_ = 8;
    stopElements_ = 9;
    symbolWidth_ = 17;
    startWidth_ = 17;
    stopWidth_ = 18;
    minimumWidth_ = computeMinimumWidth();
}
