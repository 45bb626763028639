/*
 * Locates the centre of nested rings in a bit image, turns ring borders into quadrilaterals and
 * measures module boundaries along rays. The centre search marks the deepest samples of a window,
 * labels them as areas and scales the middle of the largest back to image pixels. Border reading
 * starts on a ray: the pixel before the n-th colour change starts a walk, which must close within
 * its step budget before four corners are fitted. The synchronization detector keeps its place on
 * the ray between calls until it is reset.
 */
#include "readers/twod/RingSampling.h"

#include "base/KbComputeTransitionDepth.h"
#include "base/KbFitPolygon.h"
#include "base/KbPixelMath.h"
#include "imaging/KbComponentLabels.h"
#include "readers/twod/BinaryEdgeTracer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zxing {

namespace {

constexpr float pi = 3.1415927f;
// Fewer changes than this mark no centre; few deepest areas are worth labelling.
constexpr int minimumCentreDepth = 4;
constexpr uint32_t centreLabelLimit = 10;

float radians(float degrees) {
    return degrees * pi / 180.0f;
}

KbVector2<float> firstAndLast(const PixelLine& line, bool last) {
    const int step = last ? line.stepCount() : 0;
    return {float(line.getXAt(step)), float(line.getYAt(step))};
}

// Clears the bit of every sample of the given depth and sets all others; the marker takes the
// depth matrix's size.
void markDeepest(const KbMatrix<unsigned char>& depth, unsigned char deepest, KbBitMatrix& marker) {
    const int columns = int(depth.cols());
    const int rows = int(depth.rows());
    // A marker of the right size is reused with its old bits, which the loops below replace word
    // by word.
    if (marker.width != columns || marker.height != rows)
        marker = KbBitMatrix(columns, rows);
    for (int r = 0; r < rows; ++r) {
        const unsigned char* const samples = &depth(size_t(r), 0);
        uint32_t* const words = marker.bits.data() + size_t(r) * size_t(marker.rowSize);
        for (int w = 0; w < marker.rowSize; ++w) {
            const int first = w * KbBitMatrix::bitsPerWord;
            const int count = std::min(KbBitMatrix::bitsPerWord, columns - first);
            // Starting from set bits keeps the padding of a partial last word from passing for
            // deepest samples: with 70 columns the word from column 64 on has count 6, and its
            // bits 6 to 31 stay set.
            uint32_t others = ~0u;
#if defined(__SSE2__)
            if (count == KbBitMatrix::bitsPerWord) {
                const auto equal = [&](int offset) {
                    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + first + offset));
                    return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8(char(deepest)))));
                };
                // The mask puts the first byte's result in bit 0, so two masks of 16 form one word
                // in the same bit order as the scalar loop.
                words[w] = ~(equal(0) | equal(16) << 16);
                continue;
            }
#endif
            for (int i = 0; i < count; ++i)
                others &= ~(uint32_t(samples[first + i] == deepest) << i);
            words[w] = others;
        }
    }
}

} // namespace

std::optional<KbVector2<float>> findDeepestRingCentre(const BitMatrix& image, int step) {
    const int width = image.getWidth();
    const int height = image.getHeight();
    // Bars, print and plain ground: no rings nest. An image sampled pixel by pixel is small
    // enough to be the symbol itself, its rings blurred together; a larger one holds no centre.
    const auto withoutRings = [&]() -> std::optional<KbVector2<float>> {
        if (step > 1)
            return std::nullopt;
        return KbVector2<float>{float(width / 2), float(height / 2)};
    };
    KbComputeTransitionDepth depthComputer;
    depthComputer.setStep(step);
    // The divisions round up to the samples per axis, and three are needed: with step 4 a width of
    // 8 gives 2 and is refused, 9 gives 3. Testing step < 1 first avoids dividing by zero.
    if (step < 1 || (width + step - 1) / step <= 2 || (height + step - 1) / step <= 2)
        return std::nullopt;
    // Outside the window within a plain ground every depth is 0 or 1: only the window is
    // computed. Its depths are kept from call to call, as the labels' work.
    const std::optional<KbRectangle<int>> window = depthComputer.windowWithinPlainGround(image.storage());
    if (!window)
        return withoutRings();
    // Grows but does not shrink, so the matrix built on it may cover just the front part. A later
    // resize in the same thread can move the memory: depth must not outlive this call.
    thread_local std::vector<unsigned char> depths;
    if (depths.size() < size_t(window->width) * size_t(window->height))
        depths.resize(size_t(window->width) * size_t(window->height));
    KbMatrix<unsigned char> depth(depths.data(), size_t(window->height), size_t(window->width), size_t(window->width));
    int maximum = 0;
    switch (depthComputer.computeWindowUnlessShallow(image.storage(), *window, minimumCentreDepth, depth, maximum)) {
    case KbComputeTransitionDepth::Outcome::refused:
    case KbComputeTransitionDepth::Outcome::shallow:
        return withoutRings();
    case KbComputeTransitionDepth::Outcome::computed:
        break;
    }
    if (maximum <= minimumCentreDepth)
        return withoutRings();
    // Clear bits mark the deepest samples, one bit per sample: the border samples, which
    // labelling leaves out, are never the deepest. Kept from call to call, as the labels' work.
    thread_local KbBitMatrix marker;
    thread_local KbComponentLabels labels;
    markDeepest(depth, static_cast<unsigned char>(maximum), marker);
    kbLabelComponentBoxes(marker, labels, centreLabelLimit);
    if (labels.boxes.empty())
        return std::nullopt;
    const KbRectangle<float>* largest = &labels.boxes.front();
    for (const auto& box : labels.boxes)
        if (box.width * box.height > largest->width * largest->height)
            largest = &box;
    // From window samples to image pixels: a box at x = 3 of width 5 has its middle at 5.5, cut to
    // 5; a window starting at sample 10 makes that 15, and step 4 gives column 60.
    const float x = float(int(largest->x + largest->width / 2) + window->x) * float(step);
    const float y = float(int(largest->y + largest->height / 2) + window->y) * float(step);
    if (!(x >= 0 && y >= 0 && x < float(width) && y < float(height)))
        return std::nullopt;
    return KbVector2<float>{x, y};
}

std::optional<std::vector<KbVector2<float>>> fitQuadrilateralRing(const std::vector<KbVector2<float>>& contour) {
    constexpr float maximumFitError = 2.0f;
    if (contour.size() < 4)
        return std::nullopt;
    KbPolygon<float> polygon;
    if (!KbFitPolygon::fit(contour, polygon, 4) || polygon.size() != 4)
        return std::nullopt;
    // Written as a negated <= so that a NaN error is refused too; a plain > would let it through.
    if (!(KbFitPolygon::fitError(contour, polygon) <= maximumFitError))
        return std::nullopt;
    return polygon.corners();
}

namespace {

// Tells a walk that came round to its start from one cut short by its step limit.
class ClosingEdgeTracer : public common::detector::BinaryEdgeTracer {
public:
    explicit ClosingEdgeTracer(const BitMatrix& image) : BinaryEdgeTracer(image, false) {}

    bool closed = false;

protected:
    // Stores its answer on each call, so after the walk closed holds the last test's result: false
    // when the step limit struck away from the start.
    bool isDone(Point start, Point current) override {
        closed = current == start;
        return closed;
    }
};

} // namespace

int ringTraceBudget(int stepsPerReach, int reach) {
    // Blur merges a ring of a few pixels with its neighbours into a blob of a few hundred steps.
    constexpr int blurredReach = 16;
    // The added 16 pixels matter most for a short reach: at 64 steps a pixel, reach 0 still allows
    // 1024 steps and reach 10 allows 64 * 26 = 1664.
    return stepsPerReach * (reach + blurredReach);
}

std::optional<std::vector<KbVector2<float>>> traceClosedBorder(const BitMatrix& image, KbVector2<int> start,
                                                               int maxSteps) {
    ClosingEdgeTracer tracer(image);
    tracer.maxSteps = maxSteps;
    auto border = tracer.traceFrom(start);
    if (!border || !tracer.closed)
        return std::nullopt;
    return border;
}

std::optional<std::vector<KbVector2<float>>> traceQuadrilateralRing(const BitMatrix& image, KbVector2<float> start,
                                                                    int n, int stepsPerReach) {
    const PixelLine line(image, start, {float(image.getWidth()), start.y});
    const auto beforeChange = line.findFirstTransition(n);
    if (!beforeChange)
        return std::nullopt;
    // The reach is held at 0 in case the pixel lies left of a fractional start. From start 40 to a
    // change after column 52, at 64 steps a pixel, the budget is 64 * (12 + 16) = 1792.
    const int maxSteps =
        stepsPerReach > 0 ? ringTraceBudget(stepsPerReach, int(std::max(beforeChange->x - start.x, 0.0f))) : -1;
    const auto border =
        traceClosedBorder(image, {int(std::lround(beforeChange->x)), int(std::lround(beforeChange->y))}, maxSteps);
    if (!border)
        return std::nullopt;
    return fitQuadrilateralRing(*border);
}

KbVector2<float> pointOnCircle(KbVector2<float> centre, float angle, float radius) {
    const float a = radians(angle);
    return {centre.x + std::cos(a) * radius, centre.y - std::sin(a) * radius};
}

std::vector<KbVector2<float>> pointsOnCircle(int count, KbVector2<float> centre, float startAngle, float radius) {
    std::vector<KbVector2<float>> points;
    // A negative count would turn into a huge size_t, so it is raised to 0 before reserving.
    points.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        points.push_back(pointOnCircle(centre, 360.0f / float(count) * float(i) + startAngle, radius));
    return points;
}

SynchronizationPatternDetector::SynchronizationPatternDetector(const PixelLine& line, int moduleCount)
    : start_(firstAndLast(line, false)), end_(firstAndLast(line, true)), line_(line), moduleCount_(moduleCount) {
    reset();
}

// line_ is built from start_ and end_, so the class must keep declaring those two before it:
// members are initialised in declaration order, not in the order written here.
SynchronizationPatternDetector::SynchronizationPatternDetector(const BitMatrix& image, int moduleCount,
                                                               KbVector2<float> centre, float angle,
                                                               float moduleSize)
    : start_(centre),
      end_(centre + KbVector2<float>{std::cos(radians(angle)), -std::sin(radians(angle))} *
                        (moduleSize * float(moduleCount))),
      line_(image, start_, end_), moduleCount_(moduleCount) {
    reset();
}

void SynchronizationPatternDetector::computeRunLimits() {
    // Lengths are taken along the longer axis. A span of 60 for 10 modules gives modules of 6
    // pixels, minRun_ 6 - 2 - 1 = 3 and maxRun_ 8; for modules of about one pixel minRun_ is held
    // at 0.
    const float span = std::max(std::fabs(start_.x - end_.x), std::fabs(start_.y - end_.y));
    moduleSize_ = moduleCount_ > 0 ? span / float(moduleCount_) : 0.0f;
    minRun_ = kbTruncateToInt(std::max(moduleSize_ - moduleSize_ / 3.0f - 1.0f, 0.0f));
    maxRun_ = moduleSize_ + moduleSize_ / 3.0f;
}

void SynchronizationPatternDetector::reset() {
    computeRunLimits();
    boundariesFound_ = 0;
    position_ = 0;
    firstBoundary_ = 0;
    stepCount_ = line_.stepCount();
}

// Counts on from the previous call: on a fresh detector and a long enough line, sampleRing(3)
// finds the end of the centre run and two more boundaries, and sampleRing(1) then goes on to the
// fourth.
KbVector2<float> SynchronizationPatternDetector::sampleRing(int n) {
    int target = boundariesFound_ + n;
    if (n > 0 && boundariesFound_ == 0) {
        // The end of the centre run is the first boundary.
        position_ = 0;
        const bool centreColour = line_.isBlackAtClamped(0);
        while (position_ < stepCount_ && line_.isBlackAt(position_) == centreColour)
            ++position_;
        firstBoundary_ = position_;
        boundariesFound_ = 1;
        target = n;
    }
    bool colour = line_.isBlackAtClamped(position_);
    while (boundariesFound_ < target && position_ + minRun_ < stepCount_) {
        // A change is looked for between j and j + 1, hence the stop before the last step. With
        // position_ 20, minRun_ 3 and maxRun_ 8, j runs from 23 to 27, so runs of 4 to 8 pixels
        // are accepted.
        const int limit = std::min(stepCount_ - 1, kbTruncateToInt(std::ceil(float(position_) + maxRun_)));
        int boundary = -1;
        for (int j = position_ + minRun_; j < limit; ++j)
            if (line_.isBlackAtClamped(j) == colour && line_.isBlackAtClamped(j + 1) != colour) {
                boundary = j;
                break;
            }
        // A change found puts position_ on the next run's first pixel. Otherwise the second
        // boundary is guessed one module on, and later ones from the mean: three boundaries from 3
        // to 15 average 6, so the fourth goes to 3 + 18 = 21.
        if (boundary >= 0)
            position_ = boundary + 1;
        else if (boundariesFound_ == 1)
            position_ = kbTruncateToInt(float(position_) + moduleSize_);
        else
            position_ = firstBoundary_ + kbRoundToInt(float(position_ - firstBoundary_) /
                                                      float(boundariesFound_ - 1) * float(boundariesFound_));
        ++boundariesFound_;
        // Flips after a guessed boundary too, so the next search expects the opposite colour
        // there.
        colour = !colour;
    }
    // Re-estimate from the mean module length, extrapolating past the line's end.
    if (boundariesFound_ >= 2)
        position_ = firstBoundary_ + kbRoundToInt(float(target - 1) * float(position_ - firstBoundary_) /
                                                  float(boundariesFound_ - 1));
    else
        position_ += kbRoundToInt(float(target - boundariesFound_) * moduleSize_);
    return {float(line_.getXAtClamped(position_) + line_.getXAtClamped(position_ - 1)) * 0.5f,
            float(line_.getYAtClamped(position_) + line_.getYAtClamped(position_ - 1)) * 0.5f};
}

// For runs of 5, 4, 6 and 3 pixels and an expected 5, the first and last are left out and the cost
// is 1 + 1 = 2. A line with a single change has no inner run and costs 0.
float SynchronizationPatternDetector::transitionCost(const PixelLine& line, float expectedRun) {
    constexpr float none = std::numeric_limits<float>::infinity();
    const int count = line.stepCount();
    if (count == 0)
        return none;
    const bool first = line.isBlackAt(0);
    int s = 0;
    while (s < count && line.isBlackAt(s) == first)
        ++s;
    if (s == count)
        return none;
    bool colour = line.isBlackAt(s);
    int run = 0;
    float cost = 0.0f;
    for (int k = s; k < count; ++k) {
        if (line.isBlackAt(k) == colour) {
            ++run;
            continue;
        }
        const float difference = expectedRun - float(run);
        cost += difference * difference;
        colour = !colour;
        run = 1;
    }
    return cost;
}

float SynchronizationPatternDetector::scanAngles(const BitMatrix& image, int moduleCount, bool bothSides,
                                                 KbVector2<float> centre, float centreAngle, float angleStep,
                                                 float angleSpan, float moduleSize) {
    float radius = moduleSize * float(moduleCount);
    if (bothSides)
        radius *= 0.5f;
    // Both ends of the range get a ray: a span of 10 in steps of 5 gives offsets -10, -5, 0, 5 and
    // 10. A step of 0 or less gives -1, which skips the loop.
    const int rays = angleStep > 0.0f ? kbTruncateToInt(2.0f * angleSpan / angleStep) : -1;
    float best = std::numeric_limits<float>::infinity();
    float sum = 0.0f;
    int ties = 0;
    for (int i = 0; i <= rays; ++i) {
        const float offset = float(i) * angleStep - angleSpan;
        const float angle = centreAngle + offset;
        const KbVector2<float> end = pointOnCircle(centre, angle, radius);
        const KbVector2<float> start = bothSides ? pointOnCircle(centre, angle + 180.0f, radius) : centre;
        const PixelLine line(image, start, end);
        // Uses the longer axis, as computeRunLimits does, so a slanted ray expects shorter runs:
        // 60 pixels at 45 degrees over 10 modules expect about 4.2.
        const float expected = std::max(std::fabs(start.x - end.x), std::fabs(start.y - end.y)) / float(moduleCount);
        const float cost = transitionCost(line, expected);
        // A lower cost restarts the tie list; ties at offsets -2, -1 and 0 average to -1. Since
        // best starts at infinity, the isfinite test keeps rays without a change from counting as
        // ties.
        if (cost < best) {
            best = cost;
            sum = offset;
            ties = 1;
        } else if (cost == best && std::isfinite(cost)) {
            sum += offset;
            ++ties;
        }
    }
    // No ray cast, or none that crosses a change of colour: keep the given direction.
    return ties == 0 ? centreAngle : centreAngle + sum / float(ties);
}

} // namespace zxing
