/*
 * Formats one symbol match as text for diagnostics, leaving out rowIndex, the scores and
 * blurWidth.
 */
#include "readers/blurry/BlurryScanlineMetaData.h"

std::string BcBlurrySymbolMatch::toString() const {
    return "{cnf: " + std::to_string(cnf) + ", off: " + std::to_string(off) + ", dist: " + std::to_string(dist) +
           ", idx: " + std::to_string(idx) + "}";
}
