/*
 * Turns the finder patterns of a binarized image into a grid of sampled modules. Three patterns
 * lead through a measured module size and a rounded dimension to a grid model; one or two patterns
 * are first completed into evidence (ring corners, centres, roles, module size, dimension), which
 * a separate sampler reads. The measuring methods signal failure with NaN, which travels up
 * through the averages until processFinderPatternInfo refuses it, while the detection steps give
 * an empty optional. The finder, alignment finder and border tracer are members that keep state
 * between calls, so the order of steps matters.
 */
#include "readers/twod/qrcode/Detector.h"

#include "readers/twod/qrcode/BcQrAlignmentGrid.h"
#include "readers/twod/qrcode/BcQrBullseyeDetector.h"
#include "readers/twod/qrcode/BcQrEvidenceSampler.h"
#include "readers/twod/qrcode/BcQrFinderRingCheck.h"
#include "readers/twod/qrcode/FinderPatternFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zxing::qrcode {

namespace {

constexpr float minimumModuleSize = 1.0f;
// QR versions from 7 up carry more than one alignment pattern, so a grid fitted over several of
// them is tried first there. Smaller symbols have at most one and go straight to the homography.
constexpr int firstRefinedVersion = 7;

// A zero-length vector comes out as NaN. That fails the > comparison in pointingCorner, so a
// corner lying on the centre is passed over.
KbVector2<float> unit(KbVector2<float> v) { return v * (1 / std::sqrt(kbSquaredLength(v))); }

KbVector2<float> centreOf(const FinderPattern& p) { return {p.getX(), p.getY()}; }

std::vector<KbVector2<float>> rotatedLeft(std::vector<KbVector2<float>> corners, size_t by) {
    std::rotate(corners.begin(), corners.begin() + long(by % corners.size()), corners.end());
    return corners;
}

// The first first-ring corner that points along x (seen from the centre, or
// towards it with towards set) within 10 degrees.
std::optional<size_t> pointingCorner(const std::vector<KbVector2<float>>& corners, KbVector2<float> centre,
                                     KbVector2<float> x, bool towards) {
    // Both vectors in the dot product have length 1, so it is the cosine of the angle between
    // them: above about 0.985 means less than 10 degrees apart.
    const float threshold = std::cos(3.1415927f / 18);
    for (size_t k = 0; k < corners.size(); ++k) {
        const KbVector2<float> v = towards ? centre - corners[k] : corners[k] - centre;
        if (kbDot(unit(v), x) > threshold)
            return k;
    }
    return std::nullopt;
}

// For a pair of finders side by side: the corner on the side facing along x,
// taken so that the rotation puts each finder's own top-left corner first.
std::optional<size_t> adjacentRotation(const std::vector<KbVector2<float>>& corners, KbVector2<float> centre,
                                       KbVector2<float> x, std::optional<size_t> fallback, size_t fallbackShift) {
    for (size_t k = 0; k < corners.size(); ++k) {
        const KbVector2<float> v = corners[k] - centre;
        // Two corners normally face along x, and the sign of the cross product makes both lead to
        // the same one. With x = (1, 0) and corners running clockwise on screen, (3, -3) gives -3
        // and is kept, while (3, 3) gives 3 and steps back one place to (3, -3). Adding 3 modulo 4
        // steps back without wrapping the unsigned index below zero.
        if (kbDot(v, x) > 0)
            return v.y * x.x - v.x * x.y > 0 ? (k + 3) % 4 : k;
    }
    if (fallback)
        return (*fallback + fallbackShift) % 4;
    return std::nullopt;
}

}  // namespace

// The image is kept by address, not copied, so it must outlive the detector.
Detector::Detector(const BitMatrix& image)
    : image(&image), finder(image), borderTracer(image), timingSearch(image) {
    alignmentFinder.image = &image;
}

std::optional<Ref<DetectorResult>> Detector::detect(bool qrEnabled, bool microQrEnabled, bool* isMicroQr) {
    if (isMicroQr != nullptr)
        *isMicroQr = false;
    if (!qrEnabled && !microQrEnabled)
        return std::nullopt;
    if (microQrEnabled) {
        if (const auto largest = finder.findLargestPattern()) {
            BcQrFinderRingCheck micro(*image, **largest);
            micro.grey = grey;
            if (auto result = micro.detectFromRings()) {
                if (isMicroQr != nullptr)
                    *isMicroQr = true;
                return result;
            }
        }
    }
    if (!qrEnabled)
        return std::nullopt;
    // Three patterns settle the outcome: if they lead to no result, the strategies for one and two
    // finders are not tried.
    if (const auto info = finder.findThreePatterns())
        return processFinderPatternInfo(*info);
    if (const auto largest = finder.findLargestPattern())
        if (const auto geometry = detectFromOneFinderPattern(**largest))
            return sampleFinderGeometry(*geometry);
    // Read only after findLargestPattern, whose rescan may have changed the list. The count must
    // be exactly two because detectFromTwoFinderPatterns indexes both entries without checking.
    const auto candidates = finder.getCandidates();
    if (candidates.size() == 2)
        if (const auto geometry = detectFromTwoFinderPatterns(candidates))
            return sampleFinderGeometry(*geometry);
    return std::nullopt;
}

std::optional<Ref<DetectorResult>> Detector::processFinderPatternInfo(const Ref<FinderPatternInfo>& info) {
    const Ref<FinderPattern> topLeft = info->getTopLeft();
    const Ref<FinderPattern> topRight = info->getTopRight();
    const Ref<FinderPattern> bottomLeft = info->getBottomLeft();
    const float moduleSize = calculateModuleSize(*topLeft, *topRight, *bottomLeft);
    // Also rejects a module size that is not a number.
    if (!(moduleSize >= minimumModuleSize))
        return std::nullopt;
    const int dimension = computeDimension(*topLeft, *topRight, *bottomLeft, moduleSize);
    const Version* version = Version::getProvisionalVersionForDimension(dimension);
    if (version == nullptr)
        return std::nullopt;
    BcQrGridEstimate grid = prepareGridModel(*info, *version, moduleSize);
    // A failed refinement is not final: the same grid then falls back to the homography from the
    // finders and, if found, the one alignment pattern.
    if (version->getVersionNumber() >= firstRefinedVersion)
        if (auto result = sampleWithAlignmentGrid(grid))
            return result;
    return grid.sampleWithHomography();
}

BcQrGridEstimate Detector::prepareGridModel(const FinderPatternInfo& info, const Version& version, float moduleSize) {
    const Ref<FinderPattern> topLeft = info.getTopLeft();
    const Ref<FinderPattern> topRight = info.getTopRight();
    const Ref<FinderPattern> bottomLeft = info.getBottomLeft();
    const int dimension = 17 + 4 * version.getVersionNumber();
    std::optional<AlignmentPattern> alignment;
    // Version 1 has no alignment pattern, so the grid then rests on the three finders alone.
    if (!version.getAlignmentPatternCenters().empty()) {
        // Where a bottom-right finder would be, 3 modules back towards the
        // top-left: the bottom-right alignment pattern's centre.
        const float correction = 1 + -3.0f / float(dimension - 7);
        // Adding both finder offsets to the top-left centre completes the parallelogram. For
        // version 2 the dimension is 25 and the centres lie 18 modules apart, so the correction is
        // 1 - 3/18 and the estimate falls 15 modules along each axis from the top-left centre.
        const float estX = topLeft->getX() + correction * (topRight->getX() - topLeft->getX() + bottomLeft->getX() -
                                                            topLeft->getX());
        const float estY = topLeft->getY() + correction * (topRight->getY() - topLeft->getY() + bottomLeft->getY() -
                                                            topLeft->getY());
        // The alignment finder is a member reused by later calls, so what an earlier search
        // collected is dropped before the new image and module size are set.
        alignmentFinder.candidates.clear();
        alignmentFinder.image = image;
        alignmentFinder.moduleSize = moduleSize;
        // Converting a float outside the range of int is undefined, so such an estimate skips the
        // search and leaves the alignment pattern unset. A NaN fails the comparisons too.
        constexpr float limit = float(std::numeric_limits<int>::max() / 2);
        if (std::abs(estX) < limit && std::abs(estY) < limit)
            alignment = alignmentFinder.find(int(estX), int(estY));
    }
    BcQrGridEstimate grid(*image, &version, moduleSize);
    grid.fromFinderPatterns(*topLeft, *topRight, *bottomLeft, alignment);
    return grid;
}

float Detector::calculateModuleSize(const FinderPattern& topLeft, const FinderPattern& topRight,
                                    const FinderPattern& bottomLeft) const {
    return (calculateModuleSizeOneWay(topLeft, topRight) + calculateModuleSizeOneWay(topLeft, bottomLeft)) / 2;
}

// Measures from each centre towards the other, which evens out the two finders. With 4-pixel
// modules each both-ways run is about 20 pixels, so (20 + 20) / 10 gives 4. One failed direction
// leaves the other to decide; if both fail the result is NaN.
float Detector::calculateModuleSizeOneWay(const FinderPattern& pattern, const FinderPattern& otherPattern) const {
    const int px = int(pattern.getX());
    const int py = int(pattern.getY());
    const int qx = int(otherPattern.getX());
    const int qy = int(otherPattern.getY());
    const float e1 = sizeOfBlackWhiteRunBothWays(px, py, qx, qy);
    const float e2 = sizeOfBlackWhiteRunBothWays(qx, qy, px, py);
    // A both-ways run from a finder centre covers 5 modules.
    if (std::isnan(e1))
        return e2 / 5;
    if (std::isnan(e2))
        return e1 / 5;
    return (e1 + e2) / 10;
}

float Detector::sizeOfBlackWhiteRunBothWays(int fromX, int fromY, int toX, int toY) const {
    const int width = image->getWidth();
    const int height = image->getHeight();
    const float first = sizeOfBlackWhiteRun(fromX, fromY, toX, toY);
    // The opposite run aims at the target mirrored through the start, cut back to the image edge.
    // With fromX 20 and toX 60 the mirrored x is -20; it becomes 0 and scale becomes 20 / 40 =
    // 0.5, which halves the y offset as well and so keeps the line's direction.
    int otherToX = fromX - (toX - fromX);
    float scale = 1;
    if (otherToX < 0) {
        scale = float(fromX) / float(fromX - otherToX);
        otherToX = 0;
    } else if (otherToX >= width) {
        scale = float(width - 1 - fromX) / float(otherToX - fromX);
        otherToX = width - 1;
    }
    int otherToY = int(float(fromY) - float(toY - fromY) * scale);
    scale = 1;
    if (otherToY < 0) {
        scale = float(fromY) / float(fromY - otherToY);
        otherToY = 0;
    } else if (otherToY >= height) {
        scale = float(height - 1 - fromY) / float(otherToY - fromY);
        otherToY = height - 1;
    }
    // Cutting y back shortens the line once more, so x shrinks by that second scale. It stays 1
    // when y was already inside.
    otherToX = int(float(fromX) + float(otherToX - fromX) * scale);
    // The start pixel belongs to both runs.
    return first + sizeOfBlackWhiteRun(fromX, fromY, otherToX, otherToY) - 1;
}

float Detector::sizeOfBlackWhiteRun(int fromX, int fromY, int toX, int toY) const {
    // Stepping along the longer axis visits one pixel per step without gaps. A steep line has its
    // coordinates swapped for the walk and swapped back only to read the image; distances are the
    // same either way.
    const bool steep = std::abs(toY - fromY) > std::abs(toX - fromX);
    if (steep) {
        std::swap(fromX, fromY);
        std::swap(toX, toY);
    }
    const int dx = std::abs(toX - fromX);
    const int dy = std::abs(toY - fromY);
    // Starting at minus half of dx centres the side steps. With dx 8 and dy 2 the error starts at
    // -4 and first exceeds zero after the third pixel, where y moves, then again after the
    // seventh.
    int error = -dx >> 1;
    const int xstep = fromX < toX ? 1 : -1;
    const int ystep = fromY < toY ? 1 : -1;
    const auto distanceTo = [&](int x, int y) {
        return std::sqrt(float(x - fromX) * float(x - fromX) + float(y - fromY) * float(y - fromY));
    };
    // State 0 runs until the first light pixel, state 1 until the next dark one. From a finder
    // centre that crosses half the dark core and the light ring, 2.5 modules.
    int state = 0;
    for (int x = fromX, y = fromY; x != toX + xstep; x += xstep) {
        const int realX = steep ? y : x;
        const int realY = steep ? x : y;
        const bool dark = image->get(realX, realY);
        if (!dark && state == 0)
            state = 1;
        else if (dark && state == 1)
            return distanceTo(x, y);
        error += dy;
        if (error > 0) {
            if (y == toY)
                break;
            y += ystep;
            error -= dx;
        }
    }
    // The pixel beyond the end counts as dark.
    if (state == 1)
        return distanceTo(toX + xstep, toY);
    return std::numeric_limits<float>::quiet_NaN();
}

int Detector::computeDimension(const FinderPattern& topLeft, const FinderPattern& topRight,
                               const FinderPattern& bottomLeft, float moduleSize) {
    const auto modulesBetween = [&](const FinderPattern& a, const FinderPattern& b) {
        const float d = std::sqrt(kbSquaredLength(centreOf(a) - centreOf(b))) / moduleSize;
        // A NaN or huge distance becomes 0 instead of going through an undefined conversion to
        // int.
        constexpr float limit = 1 << 20;
        return std::abs(d) < limit ? int(std::round(d)) : 0;
    };
    const int a = modulesBetween(topLeft, topRight);
    const int b = modulesBetween(topLeft, bottomLeft);
    // Finder centres lie 3.5 modules inside the symbol's edges, hence the 7. Distances of 17 and
    // 18 average to 17 after the shift, giving 24, which the switch moves to 25.
    const int dimension = ((a + b) >> 1) + 7;
    switch (dimension & 3) {
    case 0:
        return dimension + 1;
    case 2:
        return dimension - 1;
    // QR dimensions leave remainder 1 when divided by 4. A remainder of 3 is equally far from both
    // neighbours and goes up: 27 becomes 29.
    case 3:
        return dimension + 2;
    default:
        return dimension;
    }
}

std::optional<BcQrPatternEvidence> Detector::detectFromOneFinderPattern(const FinderPattern& pattern) {
    // Must be set before the rays below are scanned, since the tracer is shared and would
    // otherwise keep the size of an earlier pattern.
    borderTracer.moduleSize = pattern.getEstimatedModuleSize();
    BcQrBullseyeDetector rings(*image, centreOf(pattern));
    if (!rings.detect())
        return std::nullopt;
    std::vector<KbVector2<float>> c(4);
    for (size_t k = 0; k < 4; ++k)
        c[k] = (rings.innerCorners[k] + rings.outerCorners[k]) * 0.5f;
    BcQrPatternEvidence geometry;
    // Tries each corner as the one where the two timing lines meet. Ray A runs from corner i1 and
    // ray B from corner i3, both through corner pos and on beyond the finder; each direction
    // averages two opposite sides to soften corner errors.
    for (size_t pos = 0; pos < 4; ++pos) {
        const size_t i1 = (pos + 1) % 4;
        const size_t i2 = (pos + 2) % 4;
        const size_t i3 = (pos + 3) % 4;
        const KbVector2<float> dirA = unit(((c[pos] - c[i1]) + (c[i3] - c[i2])) * 0.5f);
        const KbVector2<float> dirB = unit(((c[pos] - c[i3]) + (c[i1] - c[i2])) * 0.5f);
        int countA = 0;
        int countB = 0;
        float spacingA = 0;
        float spacingB = 0;
        auto traceA =
            borderTracer.scanTransitionsAlongRay(c[i1], dirA, BcBorderTracer::firstBlackOfRun, countA, spacingA);
        auto traceB =
            borderTracer.scanTransitionsAlongRay(c[i3], dirB, BcBorderTracer::firstBlackOfRun, countB, spacingB);
        // Two dark runs are too few even for the smallest symbol, which needs three by the
        // dimension formula below.
        if (countA <= 2)
            traceA.reset();
        if (countB <= 2)
            traceB.reset();
        std::optional<size_t> rotation;
        BcQrFinderRole role = BcQrFinderRole::topLeft;
        // An attempt at an earlier corner may have left partial evidence, so each one starts
        // empty.
        geometry = {};
        if (traceA && traceB) {
            // A QR symbol is square, so both timing patterns must count the same; otherwise the
            // next corner is tried.
            if (countA != countB)
                continue;
            // Timing modules alternate, so each further dark run adds two modules: a count of 3
            // gives 21 and a count of 5 gives 25.
            geometry.dimension = 2 * countA + 15;
            geometry.moduleSize = (spacingA + spacingB) / 2;
            if (timingSearch.findCornersFromTwoRays(*traceA, *traceB, geometry, spacingA, spacingB)) {
                role = BcQrFinderRole::topLeft;
                rotation = i2;
            }
        } else if (traceA) {
            geometry.moduleSize = spacingA;
            if (timingSearch.findCornersFromOneRay(*traceA, 0, geometry) == 2) {
                role = BcQrFinderRole::bottomLeft;
                rotation = i3;
            }
        } else if (traceB) {
            geometry.moduleSize = spacingB;
            if (timingSearch.findCornersFromOneRay(*traceB, 1, geometry) == 2) {
                role = BcQrFinderRole::topRight;
                rotation = i1;
            }
        }
        if (!rotation)
            continue;
        // Puts the finder's own top-left corner first. For a top-left finder that is the corner
        // opposite pos; with only ray A it is i3, and with only ray B it is i1.
        geometry.squares.push_back({rotatedLeft(rings.innerCorners, *rotation), role});
        geometry.centres.push_back({centreOf(pattern), role});
        // Unusable evidence ends the search here; the remaining corners are not tried.
        if (!isEvidenceUsable(geometry))
            return std::nullopt;
        return geometry;
    }
    return std::nullopt;
}

std::optional<BcQrPatternEvidence> Detector::detectFromTwoFinderPatterns(
    const std::vector<Ref<FinderPattern>>& patterns) {
    const FinderPattern& p1 = *patterns[0];
    const FinderPattern& p2 = *patterns[1];
    BcQrBullseyeDetector rings1(*image, centreOf(p1));
    BcQrBullseyeDetector rings2(*image, centreOf(p2));
    if (!rings1.detect() || !rings2.detect())
        return std::nullopt;
    const KbVector2<float> c1 = centreOf(p1);
    const KbVector2<float> c2 = centreOf(p2);
    const KbVector2<float> x = unit(c2 - c1);
    const auto k1 = pointingCorner(rings1.innerCorners, c1, x, false);
    const auto k2 = pointingCorner(rings2.innerCorners, c2, x, true);
    // If each finder has a corner pointing at the other, they sit on a diagonal, as bottom-left
    // and top-right do. With corners clockwise from top-left, the first points with corner 1 and
    // the second with corner 3, so adding 3 and 1 modulo 4 brings both to corner 0.
    const bool diagonal = k1 && k2;
    std::optional<size_t> rot1;
    std::optional<size_t> rot2;
    if (diagonal) {
        rot1 = (*k1 + 3) % 4;
        rot2 = (*k2 + 1) % 4;
    } else {
        rot1 = adjacentRotation(rings1.innerCorners, c1, x, k1, 3);
        rot2 = adjacentRotation(rings2.innerCorners, c2, x, k2, 1);
        if (!rot1 || !rot2)
            return std::nullopt;
    }
    auto w1 = rotatedLeft(rings1.innerCorners, *rot1);
    auto b1 = rotatedLeft(rings1.outerCorners, *rot1);
    auto w2 = rotatedLeft(rings2.innerCorners, *rot2);
    auto b2 = rotatedLeft(rings2.outerCorners, *rot2);
    const float moduleSize = (p1.getEstimatedModuleSize() + p2.getEstimatedModuleSize()) / 2;
    // Starting roles only: the searches below get pointers to them, so they are read again when
    // the evidence is stored.
    BcQrFinderRole role1 = BcQrFinderRole::bottomLeft;
    BcQrFinderRole role2 = BcQrFinderRole::topRight;
    BcQrPatternEvidence geometry;
    // A diagonal pair must pass both searches, a side-by-side pair only the second. That one takes
    // the second finder first, so corners, roles and argument order have to be swapped together.
    if (diagonal && !timingSearch.searchPairAcross(w1, b1, w2, b2, &role1, moduleSize, &role2, geometry))
        return std::nullopt;
    if (!timingSearch.searchPairFromEdges(w2, b2, w1, b1, &role2, moduleSize, &role1, geometry))
        return std::nullopt;
    geometry.squares.push_back({w1, role1});
    geometry.squares.push_back({w2, role2});
    geometry.centres.push_back({c1, role1});
    geometry.centres.push_back({c2, role2});
    if (!isEvidenceUsable(geometry))
        return std::nullopt;
    return geometry;
}

std::optional<Ref<DetectorResult>> Detector::sampleFinderGeometry(const BcQrPatternEvidence& geometry) const {
    if (minimumModuleSize > geometry.moduleSize)
        return std::nullopt;
    const Version* version = Version::getProvisionalVersionForDimension(geometry.dimension);
    if (version == nullptr)
        return std::nullopt;
    BcQrEvidenceSampler sampler(*image, *version);
    sampler.addEvidence(geometry);
    return sampler.sample();
}

// An empty optional becomes a null reference. The detector's grey view keeps its default here, and
// isMicroQr is written on every call because detect resets it first.
Ref<DetectorResult> detectQrSymbol(const BitMatrix& image, bool qrEnabled, bool microQrEnabled,
                                   bool& isMicroQr) {
    Detector detector(image);
    auto result = detector.detect(qrEnabled, microQrEnabled, &isMicroQr);
    return result ? *result : Ref<DetectorResult>();
}

}  // namespace zxing::qrcode
