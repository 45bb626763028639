#pragma once

#include "base/KbRectangle.h"

#include <memory>
#include <vector>

class BcBarcodeLocation;
class KbIImage;

// Finds where 4-state postal codes may lie, at any angle, on the frame itself: their
// bars are too thin and too short for the downscaled working image of the localizer.
// Blocks of 8 x 8 pixels whose gradients all point one way and alternate in sign, as
// across a row of thin bars, are joined with like neighbours; a chain of them much
// longer along that way than across it becomes a 1D location around the chain.
std::vector<std::shared_ptr<BcBarcodeLocation>> bcFindFourStateCodes(const KbIImage& image,
                                                                     const KbRectangle<int>& area);
