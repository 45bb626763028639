/*
 * Gathers pairs of module positions and picture points from which a homography can be fitted.
 * Anchors are added first; build then expands them into ring correspondences, finders ahead of
 * alignment patterns and otherwise in the order they were added. refineWithHomography comes after
 * build, since it replaces the targets of those pairs by position in the list.
 */
#include "readers/twod/qrcode/BcQrCorrespondenceSet.h"

#include "readers/twod/PatternEdgeTracer.h"

#include <cmath>

namespace {

constexpr float finderCentre = 3.5f;
// With 25 modules this gives 18.5, the centre of module 18.
constexpr float alignmentFromFarSide = 6.5f;
constexpr float ringTraceModules = 30;
constexpr uint64_t ringTraceWithoutScale = 1000;

float distance(KbVector2<float> a, KbVector2<float> b) { return std::sqrt(kbSquaredLength(a - b)); }

KbVector2<float> unit(KbVector2<float> v) { return v * (1 / std::sqrt(kbSquaredLength(v))); }

}  // namespace

BcQrCorrespondenceSet::BcQrCorrespondenceSet(const zxing::BitMatrix* image)
    : image(image), snapper(image) {}

void BcQrCorrespondenceSet::addTopLeftFinder(KbVector2<float> point) {
    finderAnchors.push_back({{finderCentre, finderCentre}, point});
}

void BcQrCorrespondenceSet::addTopRightFinder(KbVector2<float> point, int dimension) {
    finderAnchors.push_back({{float(dimension) - finderCentre, finderCentre}, point});
}

void BcQrCorrespondenceSet::addBottomLeftFinder(KbVector2<float> point, int dimension) {
    finderAnchors.push_back({{finderCentre, float(dimension) - finderCentre}, point});
}

void BcQrCorrespondenceSet::addBottomRightAlignment(KbVector2<float> point, int dimension) {
    const float at = float(dimension) - alignmentFromFarSide;
    alignmentAnchors.push_back({{at, at}, point});
}

void BcQrCorrespondenceSet::addCell(int cellX, int cellY, bool finder, KbVector2<float> point) {
    (finder ? finderAnchors : alignmentAnchors).push_back({{cellX + 0.5f, cellY + 0.5f}, point});
}

// Looks for anchors that share a module row or column and takes the direction between their
// points, turned towards growing coordinates. An axis without such a pair keeps the caller's
// value, so both must be preset. The exact comparison works because anchors on one line get the
// same computed coordinate.
void BcQrCorrespondenceSet::symbolAxes(KbVector2<float>& xAxis, KbVector2<float>& yAxis) const {
    const auto& anchors = alignmentAnchors.size() >= finderAnchors.size() ? alignmentAnchors : finderAnchors;
    const size_t n = std::min<size_t>(anchors.size(), 3);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const auto& a = anchors[i];
            const auto& b = anchors[j];
            if (a.source.y == b.source.y)
                xAxis = unit(a.source.x > b.source.x ? a.target - b.target : b.target - a.target);
            if (a.source.x == b.source.x)
                yAxis = unit(a.source.y > b.source.y ? a.target - b.target : b.target - a.target);
        }
    }
}

const std::vector<BcQrCorrespondence>& BcQrCorrespondenceSet::build() {
    pairs.clear();
    // This exit comes before the image is dereferenced, so only a set used this way may hold a
    // null image.
    if (usePointsAsGiven) {
        pairs = finderAnchors;
        pairs.insert(pairs.end(), alignmentAnchors.begin(), alignmentAnchors.end());
        return pairs;
    }
    KbVector2<float> xAxis{1, 0};
    KbVector2<float> yAxis{0, 1};
    symbolAxes(xAxis, yAxis);
    uint64_t distanceLimit = ringTraceWithoutScale;
    if (finderAnchors.size() >= 2) {
        // Picture distance over module distance: finders 90 pixels and 18 modules apart give 5
        // pixels per module and a limit of 150. Results of 1000 or more keep the default.
        const float pixelsPerModule = distance(finderAnchors[0].target, finderAnchors[1].target) /
                                      distance(finderAnchors[0].source, finderAnchors[1].source);
        const float limit = std::ceil(ringTraceModules * pixelsPerModule);
        // A degenerate pair of anchors leaves the generous default.
        if (std::isfinite(limit) && limit >= 0 && limit < float(ringTraceWithoutScale))
            distanceLimit = uint64_t(limit);
    }
    PatternEdgeTracer tracer(*image);
    for (const auto& anchor : finderAnchors) {
        const auto ring = patternRingCorrespondences(tracer, distanceLimit, anchor, xAxis, yAxis);
        pairs.insert(pairs.end(), ring.begin(), ring.end());
    }
    for (const auto& anchor : alignmentAnchors) {
        const auto ring = alignmentRingCorrespondences(tracer, distanceLimit, anchor, xAxis, yAxis);
        pairs.insert(pairs.end(), ring.begin(), ring.end());
    }
    return pairs;
}

// Within a block, pair 1 + ringCount s + r is ring r at corner sign s, the
// signs in the order (-1, -1), (1, -1), (1, 1), (-1, 1).
void BcQrCorrespondenceSet::snapRingCorners(std::vector<KbVector2<float>>& predicted, size_t block, int ringCount,
                                            float divisor) {
    const auto index = [&](int sign, int ring) { return block + 1 + size_t(ringCount * sign + ring); };
    const auto corner = [&](int sign, int ring) { return predicted[index(sign, ring)]; };
    const int outer = ringCount == 1 ? 0 : 2;
    // Two opposite sides are added, so the divisor is twice the ring's width in modules: 14 for a
    // finder's 7, 6 for an alignment ring's 3. Sides of 34 and 36 pixels give 70 / 14 = 5.
    const float sx = (distance(corner(2, outer), corner(3, outer)) + distance(corner(0, outer), corner(1, outer))) /
                     divisor;
    const float sy = (distance(corner(1, outer), corner(2, outer)) + distance(corner(0, outer), corner(3, outer))) /
                     divisor;
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0)
        return;
    snapper.moduleSizeB = sx;
    snapper.moduleSizeA = sy;
    // For each corner, the index of the one across in x and in y: corner 0 at (-1, -1) pairs with
    // 1 at (1, -1) and with 3 at (-1, 1).
    constexpr int flipX[] = {1, 0, 3, 2};
    constexpr int flipY[] = {3, 2, 1, 0};
    for (int sign = 0; sign < 4; ++sign) {
        for (int ring = 0; ring < ringCount; ++ring) {
            // Finder rings alternate dark, light, dark; the alignment ring is
            // the outer edge of the light ring.
            const bool colour = ringCount == 1 ? false : ring != 1;
            // Sides are taken from the predictions, not from corners already snapped, so the order
            // of the loop has no effect. If snapPoint declines, the prediction itself becomes the
            // target.
            KbVector2<float> point = corner(sign, ring);
            snapper.snapPoint(point, colour, corner(flipX[sign], ring) - point, corner(flipY[sign], ring) - point);
            pairs[index(sign, ring)].target = point;
        }
    }
}

void BcQrCorrespondenceSet::refineWithHomography(const KbHomography& h) {
    std::vector<KbVector2<float>> predicted(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        predicted[i] = pairs[i].source;
    h.mapPoints(predicted);
    // The first 39 pairs are three finder blocks of 13, and a shorter list refines just its
    // complete blocks. The alignment block starts at 39 and has a single ring.
    for (size_t block = 0; block + 13 <= std::min<size_t>(pairs.size(), 39); block += 13)
        snapRingCorners(predicted, block, 3, 14);
    if (pairs.size() >= 40)
        snapRingCorners(predicted, 39, 1, 6);
}
