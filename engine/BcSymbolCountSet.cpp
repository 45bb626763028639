#include "engine/BcSymbolCountSet.h"

std::set<uint16_t, std::less<>> makeSymbolCountSet(uint16_t first, uint16_t last, uint16_t step) {
    std::set<uint16_t, std::less<>> counts;
    if (step == 0)
        return counts;
    // The 32-bit counter can pass 65535 instead of wrapping, so the loop ends even for that last
    // value.
    for (uint32_t count = first; count <= last; count += step)
        counts.insert(static_cast<uint16_t>(count));
    return counts;
}
