#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbMatrix.h"
#include "base/KbRectangle.h"

#include <cstdint>
#include <vector>

// The connected regions of a bit matrix: a label per pixel, -1 for the
// background and 0 .. count - 1 for the regions in the order in which a row-by-row
// scan first meets them, and optionally a bounding box per region.
struct KbComponentLabels {
    KbMatrix<int> labels;  // height rows of width columns
    uint32_t labelLimit = 0;
    std::vector<KbRectangle<float>> boxes;  // {x, y, width, height} per label
};

// Labels the 4-connected regions of clear bits; set bits are background, and
// so are the outermost rows and columns, which are never labelled. The scan
// gives a provisional label to every pixel that starts a region as far as it
// has seen, and at most labelLimit of them. When collectBoxes is true the
// boxes are replaced by one per region, else left as they were. False when the
// provisional labels run out: every pixel is then -1 and, when collectBoxes is
// true, the box list is empty.
bool kbLabelConnectedComponents(const KbBitMatrix& bits, KbComponentLabels& result, uint32_t labelLimit,
                                bool collectBoxes);
