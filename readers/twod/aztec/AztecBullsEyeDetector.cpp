#include "readers/twod/aztec/AztecBullsEyeDetector.h"

#include "base/KbPixelMath.h"
#include "readers/twod/PixelLine.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/RingSampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zxing::aztec {

namespace {

constexpr float darkEdgeShare = 0.9f;
// Ring borders as colour changes from a dark centre: the second dark ring's outer
// edge (3), the third's inner (4), and the third's two edges (5, 6).
constexpr int innerRingChanges[2] = {3, 4};
constexpr int outerRingChanges[2] = {5, 6};
// From the middle of a light ring three modules out to the dark ring four modules
// out, and to the mode-message ring five (compact) or seven (full-range) modules out.
constexpr float probeScale = 4.0f / 3.0f;
// From the outer edge of the first dark ring, two and a half modules out, to the middle of the
// light ring beyond, three out.
constexpr float darkEdgeToLightMiddle = 3.0f / 2.5f;
constexpr float compactModeScale = 5.0f / 3.0f;
constexpr float fullModeScale = 7.0f / 5.0f;
// A ring's border, ragged or slanted as it may be, takes some eight steps for every pixel it
// lies from the centre, and hardly forty; the border of a larger patch takes many more. So
// does the centre module's for every pixel from the centre to its nearest change of colour.
constexpr int ringStepsPerReach = 64;

bool isInside(const BitMatrix& image, KbVector2<float> p) {
    return p.x >= 0 && p.y >= 0 && p.x < float(image.getWidth()) && p.y < float(image.getHeight());
}

}  // namespace

AztecBullsEyeDetector::AztecBullsEyeDetector(const BitMatrix& image, KbVector2<float> start)
    : image(image), start(start), searchWidth(image.getWidth()), searchHeight(image.getHeight()) {}

std::optional<AztecBullsEyeDetector::Ring> AztecBullsEyeDetector::findInnermostContour(KbVector2<float> p) const {
    if (!isInside(image, p))
        return std::nullopt;
    const int x = int(p.x);
    const int y = int(p.y);
    const bool colour = image.get(x, y);
    const int hx = searchWidth / 2;
    const int hy = searchHeight / 2;
    const int m = std::max(hx, hy);
    const int width = image.getWidth();
    const int height = image.getHeight();
    std::optional<KbVector2<int>> traceStart;
    if (m <= 0)
        traceStart = KbVector2<int>{x, y};
    int i = 1;
    for (; i < m && !traceStart; ++i) {
        if (i < hx) {
            if (x + i < width && image.get(x + i, y) != colour)
                traceStart = KbVector2<int>{x + i - 1, y};
            else if (x - i >= 0 && image.get(x - i, y) != colour)
                traceStart = KbVector2<int>{x - i + 1, y};
        }
        if (!traceStart && i < hy) {
            if (y + i < height && image.get(x, y + i) != colour)
                traceStart = KbVector2<int>{x, y + i - 1};
            else if (y - i >= 0 && image.get(x, y - i) != colour)
                traceStart = KbVector2<int>{x, y - i + 1};
        }
    }
    if (!traceStart)
        return std::nullopt;
    return traceClosedBorder(image, *traceStart, ringTraceBudget(ringStepsPerReach, i));
}

std::optional<AztecBullsEyeDetector::Ring> AztecBullsEyeDetector::traceRingFromRay(int n,
                                                                                   KbVector2<float> point) const {
    if (!isInside(image, point))
        return std::nullopt;
    return traceQuadrilateralRing(image, point, n, ringStepsPerReach);
}

std::optional<AztecBullsEyeDetector::Ring> AztecBullsEyeDetector::fitRing(const Ring& contour) const {
    return fitQuadrilateralRing(contour);
}

AztecBullsEyeDetector::Ring AztecBullsEyeDetector::averageRings(const Ring& a, const Ring& b) {
    const size_t k = a.size();
    if (k == 0 || b.size() != k)
        return a;
    size_t bestShift = 0;
    float bestSum = std::numeric_limits<float>::infinity();
    for (size_t s = 0; s < k; ++s) {
        float sum = 0;
        for (size_t j = 0; j < k; ++j)
            sum += kbSquaredLength(a[j] - b[(j + s) % k]);
        if (sum < bestSum) {
            bestSum = sum;
            bestShift = s;
        }
    }
    Ring average(k);
    for (size_t i = 0; i < k; ++i)
        average[i] = (a[i] + b[(i + bestShift) % k]) * 0.5f;
    return average;
}

AztecBullsEyeDetector::Ring AztecBullsEyeDetector::scaleRing(KbVector2<float> centre, const Ring& ring,
                                                             float factor) {
    Ring scaled;
    scaled.reserve(ring.size());
    for (const auto& q : ring)
        scaled.push_back(centre + (q - centre) * factor);
    return scaled;
}

AztecBullsEyeDetector::Ring AztecBullsEyeDetector::growRing(const Ring& ring, float factor) {
    if (ring.size() != 4)
        return ring;
    const Ref<PerspectiveTransform> square = PerspectiveTransform::squareToQuadrilateral(
        ring[0].x, ring[0].y, ring[1].x, ring[1].y, ring[2].x, ring[2].y, ring[3].x, ring[3].y);
    const float low = 0.5f - 0.5f * factor;
    const float high = 0.5f + 0.5f * factor;
    const KbVector2<float> unitCorners[4] = {{low, low}, {high, low}, {high, high}, {low, high}};
    Ring scaled;
    scaled.reserve(4);
    for (const auto& corner : unitCorners)
        scaled.push_back(square->transform(corner));
    return scaled;
}

bool AztecBullsEyeDetector::probeMatchesCentre(const Ring& probe) const {
    for (size_t i = 0; i < probe.size(); ++i) {
        const KbVector2<float> from = probe[(i + probe.size() - 1) % probe.size()];
        const PixelLine line(image, from, probe[i]);
        const int steps = line.stepCount();
        if (steps <= 0)
            return false;
        int darkSteps = 0;
        for (int s = 0; s < steps; ++s)
            darkSteps += line.isBlackAt(s) ? 1 : 0;
        const bool mostlyLight = float(darkSteps) / float(steps) < darkEdgeShare;
        if (mostlyLight != centreIsLight)
            return false;
    }
    return true;
}

bool AztecBullsEyeDetector::detect(int changesLost) {
    const auto contour = findInnermostContour(start);
    if (!contour || contour->empty())
        return false;
    KbVector2<float> sum{};
    for (const auto& p : *contour)
        sum = sum + p;
    centre = sum * (1.0f / float(contour->size()));
    if (!isInside(image, centre))
        return false;
    // The colour of the pixel the ring rays start from, which they count their changes from: a
    // centre module of a few pixels can have its mean just off the row it mostly fills.
    const int rayX = std::min(kbRoundToInt(centre.x), image.getWidth() - 1);
    const int rayY = std::min(kbRoundToInt(centre.y), image.getHeight() - 1);
    centreIsLight = image.get(rayX, rayY) == (changesLost % 2 == 1);
    // The second ring of a pair is traced only when the first was: tracing and fitting long
    // borders is the cost where there is no symbol.
    const auto ring3 = traceRingFromRay(innerRingChanges[0] - changesLost, centre);
    if (!ring3)
        return false;
    const auto ring4 = traceRingFromRay(innerRingChanges[1] - changesLost, centre);
    // A gap in the dark ring beyond opens the light ring onto the data, and its border fits no
    // square: the dark ring's outer edge alone stands for the pair.
    const Ring inner = ring4 ? averageRings(*ring3, *ring4) : scaleRing(centre, *ring3, darkEdgeToLightMiddle);
    compact = true;
    Ring outer;
    if (probeMatchesCentre(scaleRing(centre, inner, probeScale))) {
        const auto ring5 = traceRingFromRay(outerRingChanges[0] - changesLost, centre);
        const auto ring6 = ring5 ? traceRingFromRay(outerRingChanges[1] - changesLost, centre) : std::nullopt;
        if (ring6) {
            outer = averageRings(*ring5, *ring6);
            compact = false;
        }
    }
    compactRing = scaleRing(centre, inner, compactModeScale);
    ring = compact ? compactRing : scaleRing(centre, outer, fullModeScale);
    perspectiveCompactRing = growRing(inner, compactModeScale);
    perspectiveRing = compact ? perspectiveCompactRing : growRing(outer, fullModeScale);
    return true;
}

}  // namespace zxing::aztec
