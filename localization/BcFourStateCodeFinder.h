#pragma once

#include "base/KbRectangle.h"

#include <memory>
#include <vector>

class BcBarcodeLocation;
class KbIImage;

// Finds where 4-state postal codes may lie in the area, at any angle, on the frame
// itself: their bars are too thin and too short for the downscaled working image of the
// localizer. Blocks of 8 x 8 pixels whose gradients all point one way and cancel out, as
// across a row of thin bars, are joined with like blocks nearby; a chain of them much
// longer along that way than across it becomes a 1D location around the chain, its
// direction refitted to the gradients of the whole code. Codes with bars much wider than
// a block are looked for on the area at half size too.
std::vector<std::shared_ptr<BcBarcodeLocation>> bcFindFourStateCodes(const KbIImage& image,
                                                                     const KbRectangle<int>& area);
