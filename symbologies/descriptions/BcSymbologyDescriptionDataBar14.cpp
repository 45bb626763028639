/*
 * Fixes the symbol count at two, keeping the shared DataBar measures.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionDataBar14.h"

BcSymbologyDescriptionDataBar14::BcSymbologyDescriptionDataBar14() {
    minimumSymbolCount_ = 2;
    maximumSymbolCount_ = 2;
}
