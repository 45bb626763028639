/*
 * Sets the symbol count range, keeping the shared DataBar measures.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionDataBarExpanded.h"

BcSymbologyDescriptionDataBarExpanded::BcSymbologyDescriptionDataBarExpanded() {
    minimumSymbolCount_ = 1;
    maximumSymbolCount_ = 11;
}
