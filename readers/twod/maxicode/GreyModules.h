#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"

namespace zxing::maxicode {

// Samples the 30 x 33 modules from the grey picture the matrix was binarized from, at the
// module centres the grid-to-matrix map gives. At a pixel and a half per module the
// binarization merges light modules between dark ones, while in the grey their centres stay
// lighter than their neighbours': each centre is compared with a threshold from the module
// centres around it. Null where the view has no picture or the grid leaves it.
// A patchRadius above 0 (modules) takes each centre's grey as the mean over it and six points
// that far round it: under a sensor's noise one point's grey at a pixel and a half a module
// often lies on the wrong side of the threshold.
Ref<BitMatrix> sampleGreyModules(const BcGrayView& view, const PerspectiveTransform& grid, float patchRadius = 0);

} // namespace zxing::maxicode
