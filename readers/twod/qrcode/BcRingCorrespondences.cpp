/*
 * Turns one located finder or alignment pattern into pairs of module and image points for a
 * homography fit. The pattern's borders are traced outward, each contour is reduced to one corner
 * per quadrant, and the corners are paired with their module offsets from the centre. The tracer
 * carries state from one border to the next, so the traces must run in order and each contour be
 * read before the next trace.
 */
#include "readers/twod/qrcode/BcRingCorrespondences.h"

#include "readers/twod/PatternEdgeTracer.h"

#include <cmath>

namespace {

KbVector2<float> unit(KbVector2<float> v) {
    const float length = std::sqrt(kbSquaredLength(v));
    return {v.x / length, v.y / length};
}

// Traces the pattern's borders outward and keeps the quadrant corners of
// each. A failed trace is not checked: the tracer's contour at that moment is
// used, and a wrong corner is left to the robust fit to reject.
std::vector<BcQrCorrespondence> ringCorrespondences(PatternEdgeTracer& tracer, uint64_t distanceLimit,
                                                    const BcQrCorrespondence& pattern, KbVector2<float> axisOne,
                                                    KbVector2<float> axisTwo, int ringCount, bool skipFirst) {
    const KbVector2<float> centre = pattern.target;
    tracer.traceFirstEdge({int(centre.x), int(centre.y)}, distanceLimit);
    // An alignment pattern's centre is one module wide, so its first border lies 0.5 modules out;
    // skipping it makes ring 0 the border at 1.5 that emitRingCorrespondences expects.
    if (skipFirst)
        tracer.traceNextEdge(distanceLimit);
    std::vector<std::array<KbVector2<float>, 4>> rings;
    for (int k = 0; k < ringCount; ++k) {
        if (k > 0)
            tracer.traceNextEdge(distanceLimit);
        rings.push_back(contourQuadrantCorners(tracer.points, centre, axisOne, axisTwo));
    }
    return emitRingCorrespondences(pattern, rings);
}

}  // namespace

std::array<KbVector2<float>, 4> contourQuadrantCorners(std::span<const KbVector2<float>> contour,
                                                       KbVector2<float> centre, KbVector2<float> axisOne,
                                                       KbVector2<float> axisTwo) {
    const KbVector2<float> a = unit(axisOne);
    const KbVector2<float> b = unit(axisTwo);
    std::array<KbVector2<float>, 4> corners{};
    std::array<float, 4> best{};
    for (const auto& h : contour) {
        const KbVector2<float> v = h - centre;
        // With axes (1, 0) and (0, 1), an offset of (3, 2) falls in slot 3 and (-3, -2) in slot 0.
        // Neither axis may have zero length, as unit divides by it.
        const int slot = 2 * (kbCross(b, v) < 0) + (kbCross(a, v) >= 0);
        const float distance = kbSquaredLength(v);
        if (distance > best[slot]) {
            best[slot] = distance;
            corners[slot] = h;
        }
    }
    // Contour points are the inside pixels themselves; a corner beyond the
    // centre lies on the far edge of its pixel.
    for (auto& corner : corners) {
        // With the centre at x = 20.4, a border over pixels 13 to 27 keeps 13 and moves 27 to 28,
        // which gives its full width of 15.
        if (int(corner.x) > int(centre.x))
            corner.x += 1;
        if (int(corner.y) > int(centre.y))
            corner.y += 1;
    }
    return corners;
}

std::vector<BcQrCorrespondence> emitRingCorrespondences(const BcQrCorrespondence& pattern,
                                                        std::span<const std::array<KbVector2<float>, 4>> rings) {
    constexpr KbVector2<float> signs[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<BcQrCorrespondence> pairs{pattern};
    for (const auto& sign : signs) {
        // The signs go round the square while slots are numbered by side, so the slots are read in
        // the order 0, 2, 3, 1.
        const int slot = 2 * (sign.x == 1) + (sign.y == 1);
        for (size_t k = 0; k < rings.size(); ++k) {
            // For a finder centred at (3.5, 3.5), ring 2 has e = 3.5, so its first corner is the
            // symbol's (0, 0).
            const float e = 1.5f + float(k);
            pairs.push_back({pattern.source + KbVector2<float>{sign.x * e, sign.y * e}, rings[k][slot]});
        }
    }
    return pairs;
}

std::vector<BcQrCorrespondence> patternRingCorrespondences(PatternEdgeTracer& tracer, uint64_t distanceLimit,
                                                           const BcQrCorrespondence& pattern,
                                                           KbVector2<float> axisOne, KbVector2<float> axisTwo) {
    return ringCorrespondences(tracer, distanceLimit, pattern, axisOne, axisTwo, 3, false);
}

std::vector<BcQrCorrespondence> alignmentRingCorrespondences(PatternEdgeTracer& tracer, uint64_t distanceLimit,
                                                             const BcQrCorrespondence& pattern,
                                                             KbVector2<float> axisOne, KbVector2<float> axisTwo) {
    return ringCorrespondences(tracer, distanceLimit, pattern, axisOne, axisTwo, 1, true);
}
