#pragma once

#include <cstdint>
#include <functional>
#include <set>

// first, first + step, ... up to and including last; empty when last < first or the
// step is 0.
std::set<uint16_t, std::less<>> makeSymbolCountSet(uint16_t first, uint16_t last, uint16_t step = 1);
