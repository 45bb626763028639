/*
 * Turns rays along a finder's edges into corners of the finders at the far end of the timing
 * patterns. The one-finder methods take rays that are already scanned, while the pair searches
 * pick start corners and scan through rayToCorner. They share the tracer, whose moduleSize is set
 * before each scan made here, and append corners to the caller's evidence without clearing it. The
 * pair searches also settle each finder's role and rotate its corner lists to match.
 */
#include "readers/twod/qrcode/BcQrTimingSearch.h"

#include <algorithm>
#include <cmath>

namespace {

KbVector2<float> unit(KbVector2<float> v) { return v * (1 / std::sqrt(kbSquaredLength(v))); }

KbVector2<float> middle(KbVector2<float> a, KbVector2<float> b) { return (a + b) * 0.5f; }

void rotateLeft(std::vector<KbVector2<float>>& corners, size_t by) {
    if (!corners.empty())
        std::rotate(corners.begin(), corners.begin() + long(by % corners.size()), corners.end());
}

void record(BcQrPatternEvidence& evidence, const BcBorderTracer::RayCorner& corner, BcQrFinderRole role) {
    evidence.innerCorners.push_back({corner.contour[corner.index], role});
}

}  // namespace

BcQrTimingSearch::BcQrTimingSearch(const zxing::BitMatrix& image) : image(&image), tracer(image) {}

// Sets evidence.dimension but not evidence.moduleSize, which isEvidenceUsable also needs. Once the
// top-left corner is recorded, a later failure still returns 1 and keeps it.
int BcQrTimingSearch::findCornersFromOneRay(const Corners& ray, int side, BcQrPatternEvidence& evidence) {
    if (ray.size() < 2)
        return 0;
    // Ray points mark the starts of successive black runs, two modules apart, so half the last
    // step is one module.
    const float d = std::sqrt(kbSquaredLength(ray[ray.size() - 1] - ray[ray.size() - 2])) / 2;
    const auto corner = tracer.findCornerBeyondRay(ray, side, d);
    if (!corner)
        return 0;
    // Four ray points give 2 * 4 + 13 = 21, matching rayToCorner's result for three runs.
    evidence.dimension = 2 * int(ray.size()) + 13;
    record(evidence, *corner, BcQrFinderRole::topLeft);

    // The finder's edge beyond the corner leads to its other timing pattern.
    zxing::common::detector::BinaryEdgeTracer edge(*image, side == 0);
    edge.maxSteps = int(3 * d);
    const KbVector2<int> last{int(std::round(ray.back().x)), int(std::round(ray.back().y))};
    const auto contour = edge.traceFrom(last);
    if (!contour || contour->empty())
        return 1;
    const KbVector2<float> u = unit(contour->front() - contour->back());
    tracer.moduleSize = d;
    const size_t after = corner->contour.size() - corner->index - 1;
    if (after == 0)
        return 1;
    // Tries up to three starts past the corner, each nearer to it: with d = 12 the offsets are 9,
    // 7 and 4 contour points.
    for (int i = 0; i < 3; ++i) {
        const size_t offset = std::min(after, size_t(std::floor((0.8f - 0.2f * float(i)) * d)));
        int runCount = 0;
        float rmsStep = 0;
        const auto scan = tracer.scanTransitionsAlongRay(corner->contour[corner->index + offset], u,
                                                         BcBorderTracer::firstBlackOfRun, runCount, rmsStep);
        // Both timing patterns of a square symbol have the same number of runs, so a scan with
        // another count has strayed.
        if (scan && runCount == int(ray.size()) - 1) {
            const auto next = tracer.findCornerBeyondRay(*scan, side, d);
            if (!next)
                return 1;
            record(evidence, *next, side == 0 ? BcQrFinderRole::topRight : BcQrFinderRole::bottomLeft);
            return 2;
        }
        if (offset >= after)
            break;
    }
    return 1;
}

bool BcQrTimingSearch::findCornersFromTwoRays(const Corners& rayOne, const Corners& rayTwo,
                                              BcQrPatternEvidence& evidence, float spacingOne, float spacingTwo) {
    const auto one = tracer.findCornerBeyondRay(rayOne, 0, spacingOne);
    if (one)
        record(evidence, *one, BcQrFinderRole::topRight);
    const auto two = tracer.findCornerBeyondRay(rayTwo, 1, spacingTwo);
    if (two)
        record(evidence, *two, BcQrFinderRole::bottomLeft);
    return one && two;
}

// Evidence is written only once the corner is found, so a caller can try another ray after a
// failure.
bool BcQrTimingSearch::rayToCorner(KbVector2<float> start, KbVector2<float> direction, int turn, BcQrFinderRole role,
                                   BcQrPatternEvidence& evidence) {
    int runCount = 0;
    float spacing = 0;
    const auto ray = tracer.scanTransitionsAlongRay(start, direction, BcBorderTracer::firstBlackOfRun, runCount,
                                                    spacing);
    if (!ray)
        return false;
    const auto corner = tracer.findCornerBeyondRay(*ray, turn, spacing);
    if (!corner)
        return false;
    record(evidence, *corner, role);
    evidence.moduleSize = spacing;
    evidence.dimension = 2 * runCount + 15;
    return true;
}

// The edge runs from corner k to corner k + 1, and one ray leaves from each end. Midway between
// the white and black border corners is the centre of the ring's corner module, which lies in line
// with the timing pattern. For k = 0 the rotation is 3 or 2, for k = 2 it is 1 or 0.
bool BcQrTimingSearch::searchFromEdge(const Corners& w, const Corners& b, BcQrFinderRole* role, size_t* rotation,
                                      BcQrPatternEvidence& evidence, float moduleSize, int k) {
    tracer.moduleSize = moduleSize;
    const size_t i0 = size_t(k % 4);
    const size_t i1 = size_t((k + 1) % 4);
    if (rayToCorner(middle(w[i1], b[i1]), unit(w[i1] - w[i0]), 1, BcQrFinderRole::bottomLeft, evidence)) {
        *role = BcQrFinderRole::topRight;
        *rotation = size_t((k + 3) % 4);
        return true;
    }
    if (rayToCorner(middle(w[i0], b[i0]), unit(w[i0] - w[i1]), 0, BcQrFinderRole::topRight, evidence)) {
        *role = BcQrFinderRole::bottomLeft;
        *rotation = k == 0 ? 2 : 0;
        return true;
    }
    return false;
}

// When both tries fail, both roles are left as topLeft and the lists unrotated, so use the roles
// only on true.
bool BcQrTimingSearch::searchPairFromEdges(Corners& pw, Corners& pb, Corners& qw, Corners& qb, BcQrFinderRole* roleP,
                                           float moduleSize, BcQrFinderRole* roleQ, BcQrPatternEvidence& evidence) {
    size_t rotation = 0;
    *roleQ = BcQrFinderRole::topLeft;
    bool found = searchFromEdge(qw, qb, roleP, &rotation, evidence, moduleSize, 0);
    if (!found) {
        *roleP = BcQrFinderRole::topLeft;
        found = searchFromEdge(pw, pb, roleQ, &rotation, evidence, moduleSize, 2);
    }
    if (!found)
        return false;
    for (auto* corners : {&pw, &pb, &qw, &qb})
        rotateLeft(*corners, rotation);
    return true;
}

// With k = 0 the rays leave P's corner 1 and then Q's corner 3, each heading away from corner 2;
// with k = 2 those corners are 3, 1 and 0. One successful ray is enough.
bool BcQrTimingSearch::searchAcross(const Corners& pw, const Corners& pb, const Corners& qw, const Corners& qb,
                                    BcQrPatternEvidence& evidence, float moduleSize, int k) {
    tracer.moduleSize = moduleSize;
    const size_t i1 = size_t((k + 1) % 4);
    const size_t i2 = size_t((k + 2) % 4);
    const size_t i3 = size_t((k + 3) % 4);
    if (rayToCorner(middle(pw[i1], pb[i1]), unit(pw[i1] - pw[i2]), 0, BcQrFinderRole::bottomLeft, evidence))
        return true;
    return rayToCorner(middle(qw[i3], qb[i3]), unit(qw[i3] - qw[i2]), 0, BcQrFinderRole::topRight, evidence);
}

bool BcQrTimingSearch::searchPairAcross(Corners& pw, Corners& pb, Corners& qw, Corners& qb, BcQrFinderRole* roleP,
                                        float moduleSize, BcQrFinderRole* roleQ, BcQrPatternEvidence& evidence) {
    *roleP = BcQrFinderRole::bottomLeft;
    *roleQ = BcQrFinderRole::topRight;
    if (searchAcross(pw, pb, qw, qb, evidence, moduleSize, 0))
        return true;
    *roleP = BcQrFinderRole::topRight;
    *roleQ = BcQrFinderRole::bottomLeft;
    // The opposite guess passes Q first and reads corners two places further round, so success
    // here rotates the lists by two while the first guess needs no rotation.
    if (!searchAcross(qw, qb, pw, pb, evidence, moduleSize, 2))
        return false;
    for (auto* corners : {&pw, &pb, &qw, &qb})
        rotateLeft(*corners, 2);
    return true;
}
