#pragma once

#include "base/KbRectangle.h"
#include "base/KbVector2.h"

// The end points of a scanline before it is sampled.
struct BcScanlineSegment {
    KbVector2<int> start;
    KbVector2<int> end;

    friend bool operator==(const BcScanlineSegment&, const BcScanlineSegment&) = default;
};

// Cuts the segment to the closed rectangle [x, x + width] x [y, y + height]
// (Liang-Barsky). `out` receives the part inside; false when no part lies inside,
// `out` then holding the segment unchanged.
bool clipSegmentToRect(const BcScanlineSegment& segment, const KbRectangle<int>& rect, BcScanlineSegment& out);
