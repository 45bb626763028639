/*
 * Turns indices that may fall outside a line into indices inside it, singly or as a table for a
 * span.
 */
#include "imaging/KbBorderMode.h"

#include "base/KbNumeric.h"

#include <algorithm>

std::optional<int> kbBorderIndex(int i, int n, KbBorderMode mode) {
    switch (mode) {
    case KbBorderMode::Clamp:
        return std::clamp(i, 0, n - 1);
    case KbBorderMode::Mirror:
        // With n = 5, -2 becomes 2, while 5 and 6 both become 4.
        return i < 0 ? std::min(-i, n - 1) : std::min(i, n - 1);
    case KbBorderMode::Wrap:
        return kbPositiveModulo(i, n);
    }
    return std::nullopt;
}

std::optional<std::vector<int>> kbBorderIndices(int first, int count, int n, KbBorderMode mode) {
    // A negative count gives an empty list.
    std::vector<int> indices(static_cast<size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
        const std::optional<int> index = kbBorderIndex(first + k, n, mode);
        if (!index)
            return std::nullopt;
        indices[static_cast<size_t>(k)] = *index;
    }
    return indices;
}
