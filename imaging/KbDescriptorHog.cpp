/*
 * Gathers one cell's values into a contiguous vector, whichever layout the grid uses.
 */
#include "imaging/KbDescriptorHog.h"

void KbDescriptorHog::getCell(uint64_t x, uint64_t y, KbVector<float>& out) const {
    out.resize(cellLength);
    const uint64_t c = x + y * cellsX;
    for (uint64_t k = 0; k < cellLength; ++k)
        out[k] = value(c, k);
}
