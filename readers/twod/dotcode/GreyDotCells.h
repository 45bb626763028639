#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbImageGray8U.h"
#include "base/KbMatrix.h"
#include "base/KbRectangle.h"
#include "readers/twod/dotcode/BcFitGridOnPoints.h"

// The dot cells of an area of the fitted lattice, each judged by the grey at its
// predicted centre against the dots and the ground round it. Seen obliquely or printed
// small, the far dots of a symbol fade to a few grey levels: a level for the whole
// region drops them, but next to the cells of the other checkerboard colour, which never
// hold a dot and so show the ground, they still stand out.
// image is the picture the cells were predicted in (pixel indices); darkDots: dots
// darker than the ground. marks takes the lattice's size; only dot cells within the
// area are set.
void kbMarkGreyDots(const KbImageGray8U& image, const KbMatrix<BcFitGridOnPoints::PointInfo>& cells,
                    const KbRectangle<int>& area, bool darkDots, KbBitMatrix& marks);
