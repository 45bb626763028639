#pragma once

#include <cstdint>
#include <vector>

// One entry of a matcher's pattern list: the value reported when it matches and
// its elements in scanning order, bar and space alternating, as module counts or
// width-class numbers (from 1) as the matcher of the list expects.
struct BcSymbolPattern {
    int32_t value = 0;
    std::vector<unsigned char> elements;
};
