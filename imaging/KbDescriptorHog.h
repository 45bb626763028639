#pragma once

#include "base/KbVector.h"

#include <algorithm>
#include <cstdint>

// How the values of a HOG grid are ordered: planar keeps value k of every cell
// together, interleaved keeps every cell's values together.
enum class KbHogLayout : int32_t { Planar = 0, Interleaved = 1 };

// A grid of HOG cells. Each cell holds its orientation bins followed by its mean
// gradient magnitude, so cellLength is the bin count plus one. Orientation is
// unsigned: n bins span [0, pi), bin k centred on k * pi / n. cellSize is the
// cell side in pixels of the gradient grid the pyramid started from (0 when
// unknown). Copies are deep.
class KbDescriptorHog : public KbVector<float> {
public:
    KbDescriptorHog() = default;
    // Values uninitialised, header zero.
    explicit KbDescriptorHog(std::size_t size) : KbVector<float>(size) {}
    // cellLength * cellsX * cellsY uninitialised values, planar.
    KbDescriptorHog(uint64_t cellLength, uint64_t cellsX, uint64_t cellsY)
        : KbVector<float>(cellLength * cellsX * cellsY), cellLength(cellLength), cellsX(cellsX), cellsY(cellsY) {}

    uint64_t cellCount() const { return cellsX * cellsY; }

    // Value k of cell c = x + y * cellsX, in either layout.
    float& value(uint64_t c, uint64_t k) { return (*this)[index(c, k)]; }
    float value(uint64_t c, uint64_t k) const { return (*this)[index(c, k)]; }

    // Resizes out to cellLength and copies the values of cell (x, y) into it.
    void getCell(uint64_t x, uint64_t y, KbVector<float>& out) const;

    KbHogLayout layout = KbHogLayout::Planar;
    uint64_t cellLength = 0;
    uint64_t cellsX = 0;
    uint64_t cellsY = 0;
    uint64_t cellSize = 0;

private:
    uint64_t index(uint64_t c, uint64_t k) const {
        return layout == KbHogLayout::Interleaved ? c * cellLength + k : c + k * cellCount();
    }
};

// The first and one-past-last pixel (or fine cell) of block `index` of `size`
// along a line of `limit`: the last block of a line may be shorter or empty.
struct KbHogSpan {
    uint64_t begin;
    uint64_t end;
    uint64_t length() const { return end - begin; }
};

inline KbHogSpan kbHogSpan(uint64_t index, uint64_t size, uint64_t limit) {
    return {std::min(limit, index * size), std::min(limit, index * size + size)};
}
