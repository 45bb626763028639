#pragma once

#include "base/KbIImage.h"
#include "base/KbRectangle.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/datamatrix/SymbolCandidate.h"

namespace zxing::datamatrix {

// The grey pixels a matrix was binarized from: `region` of `image`, each region pixel `scale`
// matrix pixels wide, the matrix seen `margin` pixels in from the image the candidate lies in.
struct GreySource {
    const KbIImage* image = nullptr;
    KbRectangle<int> region;
    int scale = 1;
    int margin = 0;
};

// Writes every module the blocks cover into output (set = the finder's colour), read from the
// grey at its centre against a threshold from the module centres around it: where modules of a
// pixel and a half merge in the binarization, the centre of a light module between dark ones
// is still lighter than theirs. False when the source has no image.
bool sampleGreyModules(const DataMatrixCandidate& candidate, const GreySource& source, BitMatrix& output);

} // namespace zxing::datamatrix
