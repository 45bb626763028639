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
// The same with the blur between neighbours taken out: at two pixels a module each module's
// grey, averaged over most of its hexagon against a sensor's noise, is moved away from the mean
// of its six neighbours' by as much as it differs from it. Under noise this reads about half as
// many modules wrong as the plain sampling does.
Ref<BitMatrix> sampleGreyModulesUnblurred(const BcGrayView& view, const PerspectiveTransform& grid);

} // namespace zxing::maxicode
