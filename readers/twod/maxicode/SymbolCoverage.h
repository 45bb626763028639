#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"

namespace zxing::maxicode {

// Whether the look shows enough of the symbol that lies on the grid for its secondary message
// to correct. The modules are read from the matrix, which beyond its outermost dark pixels (the
// picture's edge, or a light margin laid round it) shows nothing of a symbol, or from the grey
// picture where there is one. A codeword whose modules all lie more than slackModules (as far as
// the grid may miss the symbol's modules) beyond both is lost whatever grid near this one samples
// it: more lost in either block of the secondary message than its strongest mode corrects, and
// the symbol cannot be read from this look.
bool showsEnoughOfSymbol(const BitMatrix& image, const PerspectiveTransform& grid, const BcGrayView& grey,
                         float slackModules);

} // namespace zxing::maxicode
