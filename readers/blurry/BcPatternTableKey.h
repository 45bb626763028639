#pragma once

#include <bit>
#include <cstdint>

// The key of the pattern table of one symbology bit at one blur level: the level plus 1000
// times the bit's position. Levels stay below 1000; bit 0 gives level - 1000.
constexpr int32_t tableKey(uint32_t bit, int32_t level) {
    return level + 1000 * (static_cast<int32_t>(std::bit_width(bit)) - 1);
}
constexpr uint32_t tableKeyBit(int32_t key) { return 1u << ((key / 1000) % 32); }
constexpr int32_t tableKeyLevel(int32_t key) { return key % 1000; }
