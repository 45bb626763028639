#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/datamatrix/SymbolCandidate.h"

#include <vector>

namespace zxing::datamatrix {

// Writes every module the blocks cover into output (set = the finder's colour), read from the
// grey at its centre against a threshold from the module centres around it: where modules of a
// pixel and a half merge in the binarization, the centre of a light module between dark ones is
// still lighter than theirs. The candidate lies `margin` pixels in from the view's matrix. False
// when the view has no image or the greys no contrast, leaving output as it was. `greys`, when
// given, receives the grey read at each module, row by row (-1 where none was).
bool sampleGreyModules(const DataMatrixCandidate& candidate, const BcGrayView& view, int margin, BitMatrix& output,
                       std::vector<float>* greys = nullptr);

// As sampleGreyModules, but each data region read at the fraction of a module's offset that
// makes its finder and timing stand out most: the fitted grid may be a fraction of a module off,
// by different amounts from region to region. `centreGreys` are the greys sampleGreyModules read
// for this candidate. Also false where the fit's finder and timing do not read at the centres
// (texture fitted as a symbol) or `centreGreys` are not one per module.
bool sampleGreyModulesAtBestOffsets(const DataMatrixCandidate& candidate, const BcGrayView& view, int margin,
                                    const std::vector<float>& centreGreys, BitMatrix& output,
                                    std::vector<float>* greys = nullptr);

} // namespace zxing::datamatrix
