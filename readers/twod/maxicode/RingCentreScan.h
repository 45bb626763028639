#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <cstddef>
#include <vector>

namespace zxing::maxicode {

// The centres of bull's-eyes in the image, at most maxCount of them, those that most
// rows cross first. A row crosses a bull's-eye where a light run lies between five runs
// on either side (dark, light, dark, light, dark) of about one width, which the column
// through the light run's middle shows as well. Costs a few word operations per row and
// a few comparisons per change of colour.
std::vector<KbVector2<float>> findRingCentres(const BitMatrix& image, std::size_t maxCount);

} // namespace zxing::maxicode
