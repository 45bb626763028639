/*
 * Finds a character by linear search; the result points into the constant table, so callers must
 * not free it.
 */
#include "symbologies/tables/FourStateCharacterTable.h"

#include <algorithm>

const FourStateCharacter* findFourStateCharacter(uint8_t bars) {
    const auto found = std::find_if(fourStateCharacterTable.begin(), fourStateCharacterTable.end(),
                                    [bars](const FourStateCharacter& c) { return c.bars == bars; });
    return found == fourStateCharacterTable.end() ? nullptr : &*found;
}
