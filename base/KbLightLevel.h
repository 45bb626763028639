#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The intensity below which nine in ten of the counted samples lie: the paper's level,
// which a few bright glints or outliers do not set.
inline uint8_t kbLightLevel(const std::array<std::size_t, 256>& counts, std::size_t total) {
    const std::size_t rank = total * 9 / 10;
    std::size_t below = 0;
    for (std::size_t level = 0; level < counts.size(); ++level) {
        below += counts[level];
        if (below > rank)
            return static_cast<uint8_t>(level);
    }
    return 255;
}
