#pragma once

#include "readers/twod/BitMatrix.h"

namespace zxing {

// Binary erosion and dilation with a rectangular window (set bit = dark). A window size s reaches
// (s - 1) / 2 positions each side, so an even size acts like the odd size below it; the window is
// clipped to the matrix. The destination must be a different matrix of the source's size; it is
// cleared first. Both always return true.
bool erodeBitMatrix(const BitMatrix& source, int windowWidth, int windowHeight, BitMatrix& destination);
bool dilateBitMatrix(const BitMatrix& source, int windowWidth, int windowHeight, BitMatrix& destination);

} // namespace zxing
