#pragma once

#include "gpu/KbFramebuffer.h"

#include <cstdint>
#include <memory>

// A HOG grid on the GPU. Its RGBA texture gives each cell T = binCount / 4 + 1
// texels in a row, cellsPerRow * T texels wide and cellRows high: byte k < binCount
// of a cell is bin k (255 for 1.0, the bins of a cell with any gradient summing to
// 1), byte binCount its mean gradient magnitude (0..255), and the alpha of its last
// texel the magnitude again, which is where the aggregation reads it.
struct KbFramebufferHog {
    std::shared_ptr<KbFramebuffer> framebuffer;
    uint64_t cellsPerRow = 0;
    uint64_t cellRows = 0;
    // The side of a cell in pixels of the pipeline's input.
    uint64_t cellSize = 0;
    uint64_t binCount = 0;

    static uint64_t texelsPerCell(uint64_t binCount) { return binCount / 4 + 1; }
};
