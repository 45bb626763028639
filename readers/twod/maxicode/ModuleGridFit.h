#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"

namespace zxing::maxicode {

// A grid fitted on the bull's-eye and the orientation modules lies right near the
// centre but drifts towards the corners of a small symbol, by a module or more at
// three pixels a module. Where the grid is right, the patch round each module centre
// has one colour; where it is off, patches straddle borders of light and dark. The
// grid is corrected by a projective map about the bull's-eye (a symbol seen obliquely
// shrinks towards its far side) that makes the patches as uniform as it can, over
// circles of modules growing from the bull's-eye outwards so that each circle starts
// from a fit that is right up to its rim.
// With a grey picture the patches are scored there (see moduleUniformity).
// The fit starts from the grid tilted by tilt, the shrink per grid unit towards +x and +y:
// from a grid that is not tilted, a symbol seen steeply obliquely can draw the fit into a
// grid turned or scaled to make up for the tilt it cannot reach in small steps.
// Quarter steps let the fit go on where its steps of half a tenth of a module at the rim
// already overshoot: on the far side of such a symbol, modules of a pixel and a half.
Ref<PerspectiveTransform> fitGridOnModules(const BitMatrix& image, const PerspectiveTransform& initial,
                                           const BcGrayView& grey = {}, KbVector2<float> tilt = {},
                                           bool quarterSteps = false);

// How uniform the patches round the centres of the modules within radius modules of
// the bull's-eye are (its rings left out): the sum over them of |dark - light| points. With a grey
// picture (the matrix's), where modules of a pixel and a half merge in the matrix, the spread
// of the grey at their centres instead: the sum of its distances from their mean.
int moduleUniformity(const BitMatrix& image, const PerspectiveTransform& transform, float radius,
                     const BcGrayView& grey = {});

// How uniform the patches round the centres of all the modules outside the rings are in the
// matrix, as a share of the most they can be: 1 where every patch has one colour, as on a
// symbol's modules, and far less on print or noise that no grid fits.
float moduleUniformityShare(const BitMatrix& image, const PerspectiveTransform& transform);

} // namespace zxing::maxicode
