#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/ProjectiveTransform.h"

namespace zxing::aztec {

// The module grid moved until the grey picture shows the modules every symbol of the kind has
// in the same place most clearly: the bull's-eye and, in a full-range symbol, its reference
// grid, whose lines reach the outer layers. moduleToMatrix maps module coordinates (0 to
// dimension) into the binarized matrix (pixel (x, y) at point (x, y)) within about half a
// module; the grid's four outer corners are moved a fraction of a module at a time while the
// contrast between the fixed light and dark modules grows. Seen obliquely at under two pixels
// a module, the far side's grid is placed to a fraction of a module there, which neither the
// binarized reference lines nor the outline give. Null without a grey picture, or where a
// fixed module lies off it.
Ref<PerspectiveTransform> fitGridToFixedModules(const BcGrayView& view, const PerspectiveTransform& moduleToMatrix,
                                                int dimension, bool compact, bool centreIsLight);

// The module grid moved the same way until every module stands most sharply apart from its
// neighbours in the grey picture: where the fixed modules are too few or too near the middle
// to hold the outer layers, as in a compact symbol seen obliquely, the layers themselves do.
// moduleToMatrix must lie within a quarter module of the symbol's grid. Null without a grey
// picture, or where a module lies off it.
Ref<PerspectiveTransform> fitGridToAllModules(const BcGrayView& view, const PerspectiveTransform& moduleToMatrix,
                                              int dimension);

}  // namespace zxing::aztec
