#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"

#include <array>
#include <optional>

namespace zxing::aztec {

// The symbol's outer corners, where its module grid (0, 0), (D, 0), (D, D), (0, D) lies in
// the image, from the outline of its outermost dark modules against the quiet zone. The
// transform need only place the outline within a couple of modules: each side is the line
// that the edges found across it bound, those of the outer layer's dark modules on it and
// those of the layer within (where the outer module is light) a module inside it, so stray
// marks outside do not move it. Nothing when a side shows too few edges on one line.
std::optional<std::array<KbVector2<float>, 4>> fitSymbolOutline(const BitMatrix& image,
                                                                const PerspectiveTransform& moduleToImage,
                                                                int dimension);

// Whether the transform draws the module grid's outline as a square seen from some angle can:
// convex, every side at least half a pixel a module. Noise can fit a bull's-eye and a mode
// message whose transform folds a side back or shrinks it to a few pixels; its samples are
// noise, which the few check words of a small symbol then pass now and again.
bool drawsASymbol(const PerspectiveTransform& moduleToImage, int dimension);

}  // namespace zxing::aztec
