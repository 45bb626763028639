#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/datamatrix/Version.h"

#include <vector>

namespace zxing::datamatrix {

// Improves a reading of the module greys (`grey` row by row, -1 where unknown; `reading` set =
// the finder's colour) where modules of about a pixel and a half blur into each other. In each
// data region the modules of its finder and timing, whose colours are known, show how much of
// each neighbour's colour reaches a module's centre; each other module then takes the colour
// that, with its neighbours' colours, best explains the greys around it. False, with `reading`
// unchanged, where the known modules do not fit such a model.
bool unblurModuleReading(const std::vector<float>& grey, const Version& version, BitMatrix& reading);

} // namespace zxing::datamatrix
