#pragma once

#include <optional>
#include <vector>

// Which sample stands for an index outside 0..n-1 of a row or column.
enum class KbBorderMode : int {
    Clamp = 0,   // the nearest end
    Mirror = 1,  // -i below zero, the last sample beyond the end
    Wrap = 2,    // i modulo n
};

// The index that stands for i in a line of n > 0 samples; nothing for a mode
// outside the three. Mirroring a kernel wider than the line is clamped into it.
std::optional<int> kbBorderIndex(int i, int n, KbBorderMode mode);

// The indices that stand for first .. first + count - 1 in a line of n > 0
// samples, so that filters map the border once instead of at every tap;
// nothing for a mode outside the three.
std::optional<std::vector<int>> kbBorderIndices(int first, int count, int n, KbBorderMode mode);
