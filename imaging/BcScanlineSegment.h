#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"

// The end points of a scanline before it is sampled.
struct BcScanlineSegment {
    KbVector2<int> start;
    KbVector2<int> end;

    friend bool operator==(const BcScanlineSegment&, const BcScanlineSegment&) = default;
};

// Cuts the segment to the pixels of `rect`, [x, x + width - 1] x [y, y + height - 1]
// (Liang-Barsky): an image's rectangle is {0, 0, width, height}, and no end of the
// result lies outside it. `out` receives the part inside; false when no part lies
// inside (or the rectangle is empty), `out` then holding the segment unchanged.
bool clipSegmentToRect(const BcScanlineSegment& segment, const KbRectangle<int>& rect, BcScanlineSegment& out);
