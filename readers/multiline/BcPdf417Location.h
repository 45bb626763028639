#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"

#include <array>
#include <cstdint>
#include <memory>

class BcBarcodeLocation;

// The location of a whole PDF417 or MicroPDF417 symbol from a quadrilateral through
// known rows (top-left, top-right, bottom-right, bottom-left, each corner at the row
// given): the sides are extended to the symbol's top and bottom row edges. None when
// the quadrilateral is not convex.
std::shared_ptr<BcBarcodeLocation> pdf417LocationFromRowQuadrilateral(const std::array<KbVector2<int>, 4>& quadrilateral,
                                                                      const KbRectangle<int>& imageRect,
                                                                      int32_t topLeftRow, int32_t bottomLeftRow,
                                                                      int32_t topRightRow, int32_t bottomRightRow,
                                                                      int32_t rowCount);
