#pragma once

#include "base/KbIImage.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <optional>

namespace zxing::maxicode {

// Where a small symbol most likely lies in an area of a grey picture (pixels): the centre of the
// ink blocks in and beside the square window of windowBlocks blocks a side that holds most. An ink
// block is one of blockSize pixels a side whose grey spans at least leastSpread, as where dark
// modules lie beside light ones; the waves and grain of a surface span less. Nothing where the
// area holds no ink block.
std::optional<KbVector2<float>> findInkCentre(const KbIImage& image, const KbRectangle<int>& area, int blockSize,
                                              int windowBlocks, int leastSpread);

} // namespace zxing::maxicode
