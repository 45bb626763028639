#pragma once

#include <algorithm>
#include <cstdint>

// Running sums of a window of `width` >= 1 samples sliding along a line of
// n > 0 samples: the window of position x covers x - h .. x - h + width - 1
// with h = (width - 1) / 2 (an even window reaches one sample further right),
// and indices beyond either end read the end sample. Calls emit(x, sum) for
// every x in order; sample(i) gives the value at index i of the line. The cost
// per position does not depend on the width.
template <typename Sample, typename Emit>
void kbWindowSums(int64_t n, int64_t width, const Sample& sample, const Emit& emit) {
    const int64_t last = n - 1;
    const auto at = [&](int64_t i) -> int64_t { return sample(std::clamp<int64_t>(i, 0, last)); };
    const int64_t half = (width - 1) / 2;
    const int64_t inside = std::min(width - half, n);
    int64_t sum = half * at(0) + (width - half - inside) * at(last);
    for (int64_t i = 0; i < inside; ++i)
        sum += at(i);
    // Positions whose entering and leaving samples both lie inside the line
    // need no clamping; only the ends do.
    const int64_t innerBegin = std::min(half, n);
    const int64_t innerEnd = std::max(innerBegin, std::min(n, last + half - width + 1));
    const auto slide = [&](int64_t x, int64_t entering, int64_t leaving) {
        emit(x, sum);
        sum += entering - leaving;
    };
    int64_t x = 0;
    for (; x < innerBegin; ++x)
        slide(x, at(x - half + width), at(x - half));
    for (; x < innerEnd; ++x)
        slide(x, sample(x - half + width), sample(x - half));
    for (; x < n; ++x)
        slide(x, at(x - half + width), at(x - half));
}
