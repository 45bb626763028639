#pragma once

#include "base/KbPolygon.h"
#include "base/KbVector2.h"

// A polygon of four corners. For a code location the corner order carries the
// reading direction: from the midpoint of corners 0 and 3 to that of 1 and 2.
template <typename T>
class KbQuadrilateral : public KbPolygon<T> {
public:
    KbQuadrilateral() : KbPolygon<T>({{}, {}, {}, {}}) {}
    KbQuadrilateral(KbVector2<T> c0, KbVector2<T> c1, KbVector2<T> c2, KbVector2<T> c3)
        : KbPolygon<T>({c0, c1, c2, c3}) {}
};
