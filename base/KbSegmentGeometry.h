#pragma once

#include "base/KbVector2.h"

// A line segment between two integer points.
struct KbSegment {
    KbVector2<int> first;
    KbVector2<int> second;
};

// A ray from an integer origin along a unit direction.
struct KbRay {
    KbVector2<int> origin;
    KbVector2<float> direction;
};

struct KbRaySegmentIntersection {
    enum Kind {
        // The ray's line runs along the segment.
        collinear = 0,
        // The lines cross at `point`, which lies on the segment (ends included).
        crossing = 1,
        // Parallel apart, or crossing off the segment.
        none = 2,
    };
    Kind kind = none;
    KbVector2<float> point;
};

// The Euclidean distance from p to the segment, the projection clamped to the
// segment's ends; for a segment of zero length the distance to its point.
float distancePointToSegment(const KbSegment& segment, KbVector2<int> p);

// Where the line through the ray meets the segment; a crossing behind the
// origin counts as well.
KbRaySegmentIntersection intersectRayWithSegment(const KbRay& ray, const KbSegment& segment);

// Narrows [entry, exit], shares of the way from p0 to p1, to where p0 + t (p1 - p0) lies
// in [low, high] along one axis (one step of Liang-Barsky clipping); false when nothing
// is left.
bool clipParameterRange(float p0, float p1, float low, float high, float& entry, float& exit);
