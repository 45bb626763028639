#pragma once

#include "base/KbQuadrilateral.h"
#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

// Clears (makes light) every bit of the matrix whose pixel lies in the quadrilateral, in the
// sense of KbQuadrilateral::containsConvex; bit (x, y) is the pixel (x, y) + origin.
void bcClearQuadrilateral(zxing::BitMatrix& bits, const KbQuadrilateral<int>& quadrilateral, KbVector2<int> origin);
