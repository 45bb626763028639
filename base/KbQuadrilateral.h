#pragma once

#include "base/KbPolygon.h"
#include "base/KbVector2.h"

#include <cstddef>

// A polygon of four corners. For a code location the corner order carries the
// reading direction: from the midpoint of corners 0 and 3 to that of 1 and 2.
template <typename T>
class KbQuadrilateral : public KbPolygon<T> {
public:
    KbQuadrilateral() : KbPolygon<T>({{}, {}, {}, {}}) {}
    KbQuadrilateral(KbVector2<T> c0, KbVector2<T> c1, KbVector2<T> c2, KbVector2<T> c3)
        : KbPolygon<T>({c0, c1, c2, c3}) {}

    // Whether the point lies within the quadrilateral, taken as convex, or on its border,
    // whichever way its corners go round; one without area holds nothing.
    bool containsConvex(KbVector2<T> point) const {
        bool left = false;
        bool right = false;
        for (std::size_t i = 0; i < 4; ++i) {
            const KbVector2<T> a = (*this)[i];
            const KbVector2<T> b = (*this)[(i + 1) % 4];
            const auto cross = (double(b.x) - a.x) * (double(point.y) - a.y) - (double(b.y) - a.y) * (double(point.x) - a.x);
            left = left || cross > 0;
            right = right || cross < 0;
        }
        return left != right;
    }
};
