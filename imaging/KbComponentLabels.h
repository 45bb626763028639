#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbMatrix.h"
#include "base/KbRectangle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A horizontal run of clear bits of one row, columns [begin, end), with its
// provisional label.
struct KbComponentRun {
    int begin;
    int end;
    int label;
};

// The connected regions of a bit matrix: a label per pixel, -1 for the
// background and 0 .. count - 1 for the regions in the order in which a row-by-row
// scan first meets them, and optionally a bounding box per region.
struct KbComponentLabels {
    KbMatrix<int> labels;  // height rows of width columns
    uint32_t labelLimit = 0;
    std::vector<KbRectangle<float>> boxes;  // {x, y, width, height} per label

    // Working memory kept from call to call, so that a record used again labels
    // without allocating: the runs of every row, where each row's runs start, the
    // label sets and the final label of each provisional one.
    std::vector<KbComponentRun> runs;
    std::vector<std::size_t> rowStarts;
    std::vector<int> parents;
    std::vector<int> finals;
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

// The same labelling for callers that need the boxes only: the label matrix is
// left as it was, and the work grows with the runs of clear bits rather than the
// pixels. False, with no boxes, when the provisional labels run out.
bool kbLabelComponentBoxes(const KbBitMatrix& bits, KbComponentLabels& result, uint32_t labelLimit);
