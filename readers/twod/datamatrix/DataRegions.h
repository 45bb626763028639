#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/datamatrix/SymbolCandidate.h"

namespace zxing::datamatrix {

// Measures the left and bottom edges of every data region, top-right region first,
// and adds a sampling block for each region whose border rows alternate as they
// should. False when a region's edges disagree too much with its neighbours'.
bool refineDataRegions(const BitMatrix& image, DataMatrixCandidate& candidate);

// Rewrites a node from a region transform: p0 is the node's corner, p1 the far end of
// its bottom edge and p2 of its left edge, in the frame the transform maps. False
// when either edge would change its length by more than a fifth.
bool updateNodeCell(const PerspectiveTransform& transform, KbVector2<float> p2, KbVector2<float> p0,
                    KbVector2<float> p1, NodeCell& node);

} // namespace zxing::datamatrix
