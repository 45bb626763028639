#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/datamatrix/SymbolCandidate.h"

#include <vector>

namespace zxing::datamatrix {

// Writes every module the blocks cover into output (set = the finder's colour), read from the
// grey at its centre against a threshold from the module centres around it: where modules of a
// pixel and a half merge in the binarization, the centre of a light module between dark ones
// is still lighter than theirs. The candidate lies `margin` pixels in from the view's matrix.
// False when the view has no image.
// Each data region is read at the fraction of a module's offset that makes its finder and timing
// stand out most, where the fit's finder and timing read at all. `greys`, when given, then
// receives the grey read at each module, row by row (-1 where none was); else it stays as it was.
bool sampleGreyModules(const DataMatrixCandidate& candidate, const BcGrayView& view, int margin, BitMatrix& output,
                       std::vector<float>* greys = nullptr);

} // namespace zxing::datamatrix
