#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"

namespace zxing::aztec {

// The symbol's modules (dark ones set) read from the grey picture at the centres the transform
// places in the binarized matrix (pixel (x, y) of the matrix at point (x, y)), each against a
// threshold from the modules around it: at a pixel and a half a module, as on the far side of a
// symbol seen obliquely, a light module between dark ones blurs below any one binarization
// threshold yet stays lighter than its neighbours. Null when the view has no image, a module
// centre lies off the picture or the greys have no contrast.
Ref<BitMatrix> sampleGreyModules(const BcGrayView& view, const PerspectiveTransform& transform, int dimension);

}  // namespace zxing::aztec
