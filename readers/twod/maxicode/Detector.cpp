#include "readers/twod/maxicode/Detector.h"

#include "base/KbFitEllipse.h"
#include "base/KbPixelMath.h"
#include "readers/twod/BinaryEdgeTracer.h"
#include "readers/twod/GridSampler.h"
#include "readers/twod/PixelLine.h"
#include "readers/twod/RingSampling.h"
#include "readers/twod/aztec/AztecBullsEyeDetector.h"
#include "readers/twod/maxicode/BitMatrixParser.h"
#include "readers/twod/maxicode/ModuleGridFit.h"
#include "readers/twod/maxicode/RayRingFit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

namespace zxing::maxicode {

namespace {

// Grid rows lie sqrt(3)/2 modules apart: a vertical distance in modules times this is rows.
constexpr float rowsPerModule = 1.1547005f;
constexpr float searchShare = 0.31f;
constexpr int ringTransition = 5;
// The border traced from the fifth change of colour runs about eight radii round a
// ring seen face on (a digital circle's edges), some sixteen round one seen at a third
// of its width. One much longer is print or texture joined to the ring: an ellipse
// fitted to it, at much cost, lies off the ring.
constexpr float maxRingBorderPerRadius = 24;

constexpr KbVector2<float> gridCentroid{14.5f, 16};

struct OrientationModule {
    KbVector2<float> grid;
    int colour; // +1 dark, -1 light
};

// Six clusters of three, one per 60 degrees round the bull's-eye.
constexpr std::array<OrientationModule, 18> orientationModules = {{
    {{11, 10}, 1},   {{10.5f, 9}, 1},  {{11.5f, 9}, 1},  {{17, 10}, -1}, {{17.5f, 9}, -1}, {{18, 10}, -1},
    {{20, 16}, 1},   {{21, 16}, -1},   {{20.5f, 17}, 1}, {{17, 22}, 1},  {{17.5f, 23}, 1}, {{16.5f, 23}, -1},
    {{11, 22}, -1},  {{10.5f, 23}, 1}, {{10, 22}, 1},    {{8, 16}, 1},   {{7, 16}, -1},    {{7.5f, 15}, 1},
}};

// The dark orientation modules for each turn by 60 degrees; bit 17 is module 0.
constexpr std::array<uint32_t, 6> rotationPatterns = {0x38B9D, 0x2F173, 0x1DE2E, 0x33BC5, 0x2E778, 0x05CEF};
constexpr int allowedPatternErrors = 2;

constexpr int coarseAngleSteps = 24;
// The weight of the orientation modules' agreement beside the spread of the grey over the
// two hundred modules round the bull's-eye.
constexpr int greyOrientationWeight = 12;
// The coarse fit's turns and ring scales are refined in these steps.
constexpr std::array<float, 9> fineTurns = {-2, -1.5f, -1, -0.5f, 0, 0.5f, 1, 1.5f, 2};
constexpr std::array<float, 3> fineScales = {0.97f, 1, 1.03f};
// Modules within this many modules of the bull's-eye's centre fit the coarse pose;
// that many of the best coarse poses are refined.
constexpr float coarseFitRadius = 9;
constexpr size_t posesRefined = 4;
// Small symbols' outer modules reach into the lines along the outline; a second
// walk tolerates that much dark.
constexpr float looseFineThreshold = 0.06f;
// Printers draw the bull's-eye somewhat larger or smaller than nominal relative to
// the modules, and a small ring's fitted ellipse is some per cent off. Wider scales
// let the grid alias: stretched by a ninth, it puts modules nine out on their
// neighbours. The nominal size is tried first and wins ties.
constexpr std::array<float, 3> ringScaleSteps = {1.0f, 1.05f, 0.95f};
// Drawn at a few pixels a module with the hexagons and the rows put on whole pixels, a
// symbol's rings come up to a quarter larger or an eighth smaller than its modules ask for,
// beyond the scales above.
constexpr std::array<float, 9> stretchedRingScales = {1.0f, 1.05f, 0.95f, 1.1f, 0.9f, 1.15f, 0.85f, 1.2f, 1.25f};
// Whole pixels a row also stretch the rows against the modules' pitch, by up to an eighth
// either way: the ring, round, is wider than the modules ask for by one share and taller by
// another. The pose is stretched that much along the symbol's own axes.
constexpr std::array<float, 5> ringStretches = {1.0f, 1.06f, 0.94f, 1.12f, 0.88f};
// Modules used to fit the grid: spread round the bull's-eye, never three in a row.
constexpr std::array<int, 4> anchorModules = {0, 6, 9, 13};

// The first rotation whose pattern differs from the orientation bits in at most
// the allowed number of modules.
bool matchRotation(uint32_t bits, int& rotation) {
    for (int r = 0; r < int(rotationPatterns.size()); ++r)
        if (std::popcount(rotationPatterns[size_t(r)] ^ bits) <= allowedPatternErrors) {
            rotation = r;
            return true;
        }
    return false;
}

// How well the grey at the orientation modules shows the pattern of the rotation that fits it
// best: the grey levels by which they lie on their side of their mean, summed.
int greyOrientationAgreement(const BcGrayView& grey, const PerspectiveTransform& transform) {
    std::array<float, orientationModules.size()> values{};
    float mean = 0;
    for (size_t m = 0; m < values.size(); ++m) {
        values[m] = bcGrayAt(*grey.image,
                             grey.pictureOf(transform.transform(orientationModules[m].grid) + KbVector2<float>{0.5f, 0.5f}));
        if (values[m] < 0)
            return 0;
        mean += values[m] / float(values.size());
    }
    float best = 0;
    for (const uint32_t pattern : rotationPatterns) {
        float agreement = 0;
        for (size_t m = 0; m < values.size(); ++m)
            agreement += ((pattern >> (17 - m)) & 1) ? mean - values[m] : values[m] - mean;
        best = std::max(best, agreement);
    }
    return int(best);
}

bool isInside(const BitMatrix& image, KbVector2<float> p) {
    return p.x >= 0 && p.y >= 0 && p.x < float(image.getWidth()) && p.y < float(image.getHeight());
}

Ref<PerspectiveTransform> quadToQuad(const std::array<KbVector2<float>, 4>& from, const std::array<KbVector2<float>, 4>& to) {
    return PerspectiveTransform::quadrilateralToQuadrilateral(from[0].x, from[0].y, from[1].x, from[1].y, from[2].x,
                                                              from[2].y, from[3].x, from[3].y, to[0].x, to[0].y,
                                                              to[1].x, to[1].y, to[2].x, to[2].y, to[3].x, to[3].y);
}

KbVector2<float> lerp(KbVector2<float> a, float wa, KbVector2<float> b, float wb) {
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb};
}

} // namespace

bool ClampingGridSampler::checkAndNudgePoints(const BitMatrix& image, std::vector<float>& points) const {
    if (image.getWidth() <= 0 || image.getHeight() <= 0)
        return points.empty();
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        if (!std::isfinite(points[i]) || !std::isfinite(points[i + 1]))
            return false;
        points[i] = std::clamp(points[i], 0.0f, float(image.getWidth() - 1));
        points[i + 1] = std::clamp(points[i + 1], 0.0f, float(image.getHeight() - 1));
    }
    return true;
}

std::optional<Points> fitRing(const Points& contour) {
    KbEllipse ellipse;
    if (contour.size() < 5 || !kbFitEllipseToContour(contour, ellipse))
        return std::nullopt;
    const KbVector2<float> m{ellipse.centerX, ellipse.centerY};
    const float theta = ellipse.angleDegrees;
    return Points{pointOnCircle(m, -theta, ellipse.minorDiameter / 2), pointOnCircle(m, 90 - theta, ellipse.majorDiameter / 2),
                  pointOnCircle(m, 180 - theta, ellipse.minorDiameter / 2),
                  pointOnCircle(m, 270 - theta, ellipse.majorDiameter / 2)};
}

std::optional<Points> fitRingFromRays(const BitMatrix& image, KbVector2<float> centre) {
    return fitRingBorderFromRays(image, centre, ringTransition,
                                 searchShare * float(std::min(image.getWidth(), image.getHeight())));
}

std::optional<BullsEye> findBullsEye(const BitMatrix& image, KbVector2<float> hint, bool* ringRunsIntoPrint) {
    // The region round the hint is one of the bull's-eye's concentric areas; the
    // mean of its border is the centre whichever area it is.
    aztec::AztecBullsEyeDetector probe(image, hint);
    probe.searchWidth = int(float(image.getWidth()) * searchShare);
    probe.searchHeight = int(float(image.getHeight()) * searchShare);
    const auto contour = probe.findInnermostContour(hint);
    if (!contour || contour->empty())
        return std::nullopt;
    KbVector2<float> centre{0, 0};
    for (const auto& p : *contour)
        centre = {centre.x + p.x, centre.y + p.y};
    centre = {centre.x / float(contour->size()), centre.y / float(contour->size())};
    if (!isInside(image, centre) || image.get(int(centre.x), int(centre.y)))
        return std::nullopt;

    const PixelLine ray(image, centre, {float(image.getWidth()), centre.y});
    const auto beforeChange = ray.findFirstTransition(ringTransition);
    if (!beforeChange)
        return std::nullopt;
    common::detector::BinaryEdgeTracer tracer(image, false);
    const auto border = tracer.traceFrom({int(std::lround(beforeChange->x)), int(std::lround(beforeChange->y))});
    if (!border)
        return std::nullopt;
    const float radius = std::hypot(beforeChange->x - centre.x, beforeChange->y - centre.y);
    if (float(border->size()) > maxRingBorderPerRadius * radius) {
        if (ringRunsIntoPrint)
            *ringRunsIntoPrint = true;
        return std::nullopt;
    }
    const auto ring = fitRing(*border);
    if (!ring)
        return std::nullopt;
    return BullsEye{centre, *ring};
}

Ref<PerspectiveTransform> ringTransform(const BullsEye& bullsEye, float angle, KbVector2<float> scale) {
    const Points circle = pointsOnCircle(4, {0, 0}, angle, ringRadius);
    std::array<KbVector2<float>, 4> grid;
    std::array<KbVector2<float>, 4> ring;
    for (size_t i = 0; i < 4; ++i) {
        grid[i] = {circle[i].x * scale.x + bullsEyeGridCentre.x,
                   circle[i].y * scale.y * rowsPerModule + bullsEyeGridCentre.y};
        ring[i] = bullsEye.ring[i];
    }
    return quadToQuad(grid, ring);
}

int patchScore(const BitMatrix& image, KbVector2<float> p, const PerspectiveTransform& transform) {
    // The 19 points of a hexagon two steps across round the grid point, mapped one by one.
    constexpr int n = 2;
    constexpr float s = (float(n - 1) / float(n)) * 0.5f / float(n);
    int score = 0;
    for (int i = -n; i <= n; ++i)
        for (int j = -n; j <= n; ++j) {
            if (i + j < -n || i + j > n)
                continue;
            const KbVector2<float> point =
                transform.transform({p.x + s * float(i), p.y + s * (float(j) + 0.5f * float(i))});
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                continue;
            const int x = kbRoundToInt(point.x);
            const int y = kbRoundToInt(point.y);
            if (x >= 0 && y >= 0 && x < image.getWidth() && y < image.getHeight())
                score += image.get(x, y) ? 1 : -1;
        }
    return score;
}

bool ringsAreConcentric(const BitMatrix& image, const BullsEye& bullsEye) {
    constexpr float centreSlack = 0.2f;
    constexpr float radiusSlack = 0.3f;
    constexpr int rays = 8;
    constexpr int raysAgreeing = 6;
    const Points& ring = bullsEye.ring;
    if (ring.size() != 4)
        return false;
    // The ring's points are the ends of the fitted ellipse's axes, in turn.
    const KbVector2<float> middle = (ring[0] + ring[1] + ring[2] + ring[3]) * 0.25f;
    const KbVector2<float> axisA = ring[0] - middle, axisB = ring[1] - middle;
    const float a = std::sqrt(kbSquaredLength(axisA)), b = std::sqrt(kbSquaredLength(axisB));
    if (!(a >= 1 && b >= 1))
        return false;
    if (std::sqrt(kbSquaredLength(middle - bullsEye.centre)) > centreSlack * std::min(a, b) + 1)
        return false;
    int agreeing = 0;
    for (int k = 0; k < rays; ++k) {
        const float angle = float(k) * 2 * 3.1415927f / float(rays);
        const KbVector2<float> direction{std::cos(angle), std::sin(angle)};
        // Where the ray leaves the fitted ellipse.
        const float alongA = (direction.x * axisA.x + direction.y * axisA.y) / (a * a);
        const float alongB = (direction.x * axisB.x + direction.y * axisB.y) / (b * b);
        const float expected = 1 / std::sqrt(alongA * alongA + alongB * alongB);
        const PixelLine ray(image, bullsEye.centre, bullsEye.centre + direction * (2 * expected));
        const auto beforeChange = ray.findFirstTransition(ringTransition);
        if (!beforeChange)
            continue;
        const float found = std::sqrt(kbSquaredLength(*beforeChange - bullsEye.centre)) + 0.5f;
        agreeing += std::fabs(found - expected) <= radiusSlack * expected ? 1 : 0;
    }
    return agreeing >= raysAgreeing;
}

bool OrientationFinder::find(const BullsEye& bullsEye) {
    const auto angle = findCoarseAngle(bullsEye);
    if (!angle)
        return false;
    const Ref<PerspectiveTransform> transform = ringTransform(bullsEye, *angle);
    if (!findRotation(*transform))
        return false;
    refinePoints(*transform);
    return true;
}

std::optional<float> OrientationFinder::findCoarseAngle(const BullsEye& bullsEye) const {
    // The first module of each cluster, opposite clusters side by side.
    constexpr std::array<size_t, 6> heads = {6, 15, 3, 12, 0, 9};
    constexpr int turns = 12;
    std::optional<float> best;
    int bestSum = 0;
    for (int k = 0; k < turns; ++k) {
        const float angle = float(k) * 60.0f / float(turns);
        const Ref<PerspectiveTransform> transform = ringTransform(bullsEye, angle);
        std::array<int, heads.size()> s;
        int dark = 0, light = 0, sum = 0;
        for (size_t j = 0; j < heads.size(); ++j) {
            s[j] = patchScore(image, orientationModules[heads[j]].grid, *transform);
            dark += s[j] > 0 ? 1 : 0;
            light += s[j] < 0 ? 1 : 0;
            sum += std::abs(s[j]);
        }
        const int zero = int(heads.size()) - dark - light;
        // Four heads are dark and two opposite ones light, whichever way the symbol lies.
        const bool pattern = light <= 2 && dark <= 4 && light + zero >= 2 && dark + zero >= 4;
        const bool lightPair = (s[0] <= 0 && s[1] <= 0) || (s[2] <= 0 && s[3] <= 0) || (s[4] <= 0 && s[5] <= 0);
        if (pattern && lightPair && sum > bestSum) {
            bestSum = sum;
            best = angle;
        }
    }
    return best;
}

bool OrientationFinder::findRotation(const PerspectiveTransform& transform) {
    const auto bits = readOrientationModules(transform, false);
    return bits && matchRotation(*bits, rotation);
}

std::optional<uint32_t> OrientationFinder::readOrientationModules(const PerspectiveTransform& transform,
                                                                   bool byPatches) const {
    uint32_t bits = 0;
    for (size_t k = 0; k < orientationModules.size(); ++k) {
        const KbVector2<float> p = transform.transform(orientationModules[k].grid);
        if (!isInside(image, p))
            return std::nullopt;
        // A patch rather than one pixel: small modules are drawn as dots that a
        // slightly offset centre misses.
        const bool dark = byPatches ? patchScore(image, orientationModules[k].grid, transform) > 0
                                    : image.get(int(p.x), int(p.y));
        if (dark)
            bits |= 1u << (17 - k);
    }
    return bits;
}

bool OrientationFinder::findByModulePatches(const BullsEye& bullsEye, bool stretchedRings) {
    const auto pose = findCoarsePose(bullsEye, stretchedRings);
    if (!pose)
        return false;
    const Ref<PerspectiveTransform> transform = ringTransform(bullsEye, pose->angle, pose->scale);
    // The strict pattern check fails on small symbols whose outer orientation modules
    // the coarse pose misses by a fraction; the best agreement still names the
    // rotation, and the codewords' correction rejects a wrong fit.
    if (!findRotationByPatches(*transform))
        rotation = pose->rotation;
    refinePoints(*transform);
    return true;
}

std::optional<CoarsePose> OrientationFinder::findCoarsePose(const BullsEye& bullsEye, bool stretchedRings) const {
    // The hexagonal grid repeats every 60 degrees about the bull's-eye, and where it
    // sits right the modules round the bull's-eye are patches of one colour: the turn
    // and ring scale that make them most uniform fit the grid. The six rotations are
    // then told apart by the orientation modules, read where that fit puts them.
    struct Scored {
        int uniformity;
        CoarsePose pose;
    };
    const auto scored = [&](float angle, KbVector2<float> scale) {
        CoarsePose pose;
        pose.angle = angle;
        pose.scale = scale;
        const Ref<PerspectiveTransform> transform = ringTransform(bullsEye, angle, scale);
        int score = moduleUniformity(image, *transform, coarseFitRadius, grey);
        // In the grey a grid turned a little off can look as sharp as the right one; the
        // orientation modules tell them apart.
        if (grey.image != nullptr)
            score += greyOrientationWeight * greyOrientationAgreement(grey, *transform);
        return Scored{score, pose};
    };
    // Far-off rings are first scaled alike both ways, as the coarse turns assume a grid that
    // looks the same every 60 degrees.
    std::vector<Scored> coarse;
    if (stretchedRings) {
        for (const float s : stretchedRingScales)
            for (int k = 0; k < coarseAngleSteps; ++k)
                coarse.push_back(scored(float(k) * 60.0f / float(coarseAngleSteps), {s, s}));
    } else {
        for (const float sx : ringScaleSteps)
            for (const float sy : ringScaleSteps)
                for (int k = 0; k < coarseAngleSteps; ++k)
                    coarse.push_back(scored(float(k) * 60.0f / float(coarseAngleSteps), {sx, sy}));
    }
    // Steps this coarse can make a wrong pose look best by a little: the few best are
    // stretched and refined, and the best refined one wins.
    const auto byUniformity = [](const Scored& a, const Scored& b) { return a.uniformity > b.uniformity; };
    const size_t refinedCount = std::min(posesRefined, coarse.size());
    std::stable_sort(coarse.begin(), coarse.end(), byUniformity);
    // The best of `best` and the pose turned and scaled by every step given.
    const auto bestAround = [&](const CoarsePose& from, std::span<const float> turns, std::span<const float> scales,
                                Scored best) {
        for (const float turn : turns)
            for (const float sx : scales)
                for (const float sy : scales) {
                    const Scored s = scored(from.angle + turn, {from.scale.x * sx, from.scale.y * sy});
                    if (byUniformity(s, best))
                        best = s;
                }
        return best;
    };
    // Stretched, the grid looks the same only every 180 degrees: each of the three turns
    // that agree round the axes is stretched along its own axes, and the best refined.
    constexpr std::array<float, 3> turnsAlikeRoundTheAxes = {0.0f, 60.0f, 120.0f};
    Scored bestScored{-1, {}};
    for (size_t i = 0; i < refinedCount; ++i) {
        const Scored stretched =
            stretchedRings ? bestAround(coarse[i].pose, turnsAlikeRoundTheAxes, ringStretches, coarse[i]) : coarse[i];
        bestScored = bestAround(stretched.pose, fineTurns, fineScales, bestScored);
    }
    if (bestScored.uniformity <= 0)
        return std::nullopt;
    CoarsePose best = bestScored.pose;

    const Ref<PerspectiveTransform> transform = ringTransform(bullsEye, best.angle, best.scale);
    std::array<int, 18> scores;
    for (size_t m = 0; m < scores.size(); ++m)
        scores[m] = patchScore(image, orientationModules[m].grid, *transform);
    int bestAgreement = 0;
    for (int r = 0; r < int(rotationPatterns.size()); ++r) {
        const uint32_t pattern = rotationPatterns[size_t(r)];
        int agreement = 0;
        for (size_t m = 0; m < scores.size(); ++m)
            agreement += ((pattern >> (17 - m)) & 1) ? scores[m] : -scores[m];
        if (agreement > bestAgreement) {
            bestAgreement = agreement;
            best.rotation = r;
        }
    }
    if (bestAgreement == 0)
        return std::nullopt;
    return best;
}

bool OrientationFinder::findRotationByPatches(const PerspectiveTransform& transform) {
    const auto bits = readOrientationModules(transform, true);
    return bits && matchRotation(*bits, rotation);
}

void OrientationFinder::refinePoints(const PerspectiveTransform& transform) {
    constexpr float step = 0.1f;
    Points grid;
    for (size_t a = 0; a < orientationModules.size(); ++a) {
        const KbVector2<float> p = orientationModules[(a + 3 * size_t(rotation)) % orientationModules.size()].grid;
        const int colour = orientationModules[a].colour;
        float sx = 0, sy = 0, s = 0;
        for (int c = -2; c <= 2; ++c)
            for (int i = -2; i <= 2; ++i) {
                const int h = patchScore(image, {p.x + step * float(c), p.y + step * float(i)}, transform);
                // Cubing lets the patches that clearly show the expected colour dominate.
                const int w = (colour * h) * (colour * h) * (colour * h);
                sx += step * float(c) * float(w);
                sy += step * float(i) * float(w);
                s += float(std::abs(w));
            }
        grid.push_back(s == 0 ? p : KbVector2<float>{p.x + sx / s, p.y + sy / s});
    }
    transform.transformPoints(grid, points);
}

Ref<PerspectiveTransform> OrientationFinder::gridTransform() const {
    std::array<KbVector2<float>, 4> grid;
    std::array<KbVector2<float>, 4> found;
    for (size_t i = 0; i < anchorModules.size(); ++i) {
        grid[i] = orientationModules[size_t(anchorModules[i])].grid;
        found[i] = points[size_t(anchorModules[i])];
    }
    return quadToQuad(grid, found);
}

bool BoundingBoxDetector::walk(KbVector2<float>& p, KbVector2<float> q, const Points& neighbours, float threshold,
                               bool push) const {
    const PixelLine line(image_, p, q);
    for (int i = 0; i < line.stepCount(); ++i) {
        const KbVector2<float> candidate{float(line.getXAt(i)), float(line.getYAt(i))};
        int dark = 0;
        int length = 0;
        for (const KbVector2<float>& m : neighbours) {
            const PixelLine side(image_, candidate, lerp(m, 0.5f, candidate, 0.5f));
            for (int k = 0; k < side.stepCount(); ++k)
                dark += side.isBlackAt(k);
            length += side.stepCount();
        }
        if (length == 0)
            return false;
        const bool mostlyLight = float(dark) / float(length) <= threshold;
        if (mostlyLight == push) {
            p = candidate;
            return true;
        }
    }
    return false;
}

bool BoundingBoxDetector::pushCorner(KbVector2<float>& p, KbVector2<float> q, const Points& neighbours,
                                     float threshold) const {
    return walk(p, q, neighbours, threshold, true);
}

bool BoundingBoxDetector::pullCorner(KbVector2<float>& p, KbVector2<float> q, const Points& neighbours,
                                     float threshold) const {
    return walk(p, q, neighbours, threshold, false);
}

bool BoundingBoxDetector::detect(const PerspectiveTransform& transform, float fineThreshold) {
    constexpr float roughThreshold = 0.15f;
    Points inner(4), outer(4);
    for (size_t k = 0; k < 4; ++k) {
        inner[k] = transform.transform(lerp(symbolGridCorners[k], 0.9f, gridCentroid, 0.1f));
        outer[k] = transform.transform(lerp(symbolGridCorners[k], 1.1f, gridCentroid, -0.1f));
    }
    const auto pushAll = [&](float threshold, bool mustSucceed) {
        for (size_t k = 0; k < 4; ++k)
            if (!pushCorner(inner[k], outer[k], {inner[(k + 1) % 4], inner[(k + 3) % 4]}, threshold) && mustSucceed)
                return false;
        return true;
    };
    pushAll(roughThreshold, false);
    if (!pushAll(fineThreshold, true))
        return false;
    for (size_t k = 0; k < 4; ++k) {
        const KbVector2<float> previous = inner[(k + 3) % 4];
        const KbVector2<float> next = inner[(k + 1) % 4];
        pullCorner(inner[k], previous, {next}, fineThreshold);
        pullCorner(inner[k], next, {previous}, fineThreshold);
    }
    corners_ = inner;
    return true;
}

Ref<PerspectiveTransform> BoundingBoxDetector::gridTransform() const {
    return quadToQuad(symbolGridCorners, {corners_[0], corners_[1], corners_[2], corners_[3]});
}

Ref<PerspectiveTransform> cornerTransform(const Points& corners) {
    if (corners.size() != symbolGridCorners.size())
        return {};
    return quadToQuad(symbolGridCorners, {corners[0], corners[1], corners[2], corners[3]});
}

Ref<PerspectiveTransform> nudgedCornerTransform(const Points& corners, float scale, float degrees,
                                                KbVector2<float> shift) {
    if (corners.size() != symbolGridCorners.size())
        return {};
    KbVector2<float> centre;
    for (const KbVector2<float>& corner : corners)
        centre = centre + corner * 0.25f;
    const float radians = degrees * 3.1415927f / 180, c = std::cos(radians), s = std::sin(radians);
    std::array<KbVector2<float>, 4> moved;
    for (size_t i = 0; i < moved.size(); ++i) {
        const KbVector2<float> d = corners[i] - centre;
        moved[i] = centre + KbVector2<float>{(c * d.x - s * d.y) * scale, (s * d.x + c * d.y) * scale} + shift;
    }
    return quadToQuad(symbolGridCorners, moved);
}

namespace {

Ref<DetectorResult> sampleThrough(const BitMatrix& image, const Ref<PerspectiveTransform>& transform) {
    ClampingGridSampler sampler;
    const Ref<BitMatrix> bits = sampler.sampleGridRect(image, symbolColumns, symbolRows, *transform);
    if (!bits)
        return {};
    ArrayRef<Ref<ResultPoint>> points(4);
    for (int i = 0; i < 4; ++i) {
        const KbVector2<float> corner = transform->transform(symbolGridCorners[size_t(i)]);
        points[i] = Ref<ResultPoint>(new ResultPoint(corner.x, corner.y));
    }
    return Ref<DetectorResult>(new DetectorResult(bits, points, 1));
}

} // namespace

Ref<DetectorResult> Detector::detect() const {
    const auto bullsEye = findBullsEye(image_, hint_);
    return bullsEye ? detectAround(image_, *bullsEye) : Ref<DetectorResult>();
}

Ref<DetectorResult> Detector::detectAround(const BitMatrix& image, const BullsEye& bullsEye) {
    OrientationFinder orientation(image);
    if (!orientation.find(bullsEye))
        return {};
    BoundingBoxDetector outline(image);
    if (!outline.detect(*orientation.gridTransform()))
        return {};
    return sampleThrough(image, outline.gridTransform());
}

Ref<DetectorResult> Detector::detectByModulePatches(const BitMatrix& image, const BullsEye& bullsEye,
                                                    const BcGrayView& grey, bool stretchedRings) {
    OrientationFinder orientation(image);
    orientation.grey = grey;
    if (!orientation.findByModulePatches(bullsEye, stretchedRings))
        return {};
    const Ref<PerspectiveTransform> aroundBullsEye = orientation.gridTransform();
    BoundingBoxDetector outline(image);
    // An outline that cannot be walked (modules touching a neighbouring print, a
    // ragged edge) leaves the fit on the orientation modules, which still spans
    // the symbol well enough for the codewords' correction.
    const bool outlined = outline.detect(*aroundBullsEye) || outline.detect(*aroundBullsEye, looseFineThreshold);
    return sampleThrough(image, outlined ? outline.gridTransform() : aroundBullsEye);
}

} // namespace zxing::maxicode
