#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/DetectorResult.h"

#include <vector>

// Samples a detected symbol's modules once more, from the grey picture its matrix was
// binarized from, along the grid the detector's four corners span. At a pixel and a half
// per module a binarization loses light modules between dark ones, while in the grey they
// stay lighter than their neighbours: each module centre is compared with the middle of
// the grey of the finder, separator and timing modules, whose colours are known.
// Gives the modules along the refined grid and, where they differ, along the detector's own
// (the refinement can also follow a symbol's blur astray) and along the refined grid with each
// sample sharpened against its neighbours; none where a grid leaves the picture.
std::vector<zxing::Ref<zxing::BitMatrix>> bcSampleQrFromGray(const BcGrayView& view,
                                                             const zxing::DetectorResult& detected, bool microQr);

// The colour a QR or Micro QR symbol of that side prints at a function module: 1 dark,
// 0 light, -1 for a module that carries data or format.
int bcQrFunctionModuleColour(int dimension, bool microQr, int x, int y);
