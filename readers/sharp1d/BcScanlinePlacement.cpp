/*
 * Computes where scanlines run over a barcode location, as segments with whole-pixel ends. One
 * mode interpolates between the start and end sides; the other two shift a single centre line
 * sideways, in even steps or in steps that grow away from the centre. The log-spaced mode hands
 * over to the parallel one when there are too few pixel rows to spread over. Each candidate passes
 * through the same fitting step, so callers can get fewer segments than they asked for.
 */
#include "readers/sharp1d/BcScanlinePlacement.h"

#include "base/KbIImage.h"
#include "base/KbPixelMath.h"
#include "engine/BcBarcodeLocation.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Point = KbVector2<int>;

constexpr float kMinLength = 10.0f;

Point roundedPoint(float x, float y) { return {kbRoundToInt(x), kbRoundToInt(y)}; }

float lengthOf(const BcScanlineSegment& s) {
    // Widened before subtracting, so that the difference of two distant int coordinates does not
    // overflow.
    const long long dx = static_cast<long long>(s.end.x) - s.start.x;
    const long long dy = static_cast<long long>(s.end.y) - s.start.y;
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

KbRectangle<int> imageRect(const ScanlinePlacementParameters& p) {
    return {0, 0, p.imageWidth, p.imageHeight};
}

// The segment fitted to the image: clipped, and none when shorter than 10 pixels.
std::optional<BcScanlineSegment> fitted(const ScanlinePlacementParameters& p, const BcScanlineSegment& segment) {
    if (!p.fitToImage)
        return segment;
    BcScanlineSegment clipped;
    // The length is measured after clipping, so a long segment that only cuts a corner of the
    // image is dropped too.
    if (!clipSegmentToRect(segment, imageRect(p), clipped) || lengthOf(clipped) < kMinLength)
        return std::nullopt;
    return clipped;
}

// The number of segments: one per `spacing` of height, within the limits.
int segmentCount(int height, float spacing, int minCount, int maxCount) {
    const int n = kbRoundToInt(static_cast<float>(height) / spacing);
    // The upper limit is applied last and wins if the limits cross. Height 50 at spacing 10 gives
    // 5, which a minCount of 8 raises to 8.
    return std::min(std::max(n, minCount), maxCount);
}

} // namespace

void computeScanlineSegmentsAcross(const ScanlinePlacementParameters& p, const BcBarcodeLocation& location, int count,
                                   std::vector<BcScanlineSegment>& out, bool clearFirst) {
    if (clearFirst)
        out.clear();
    if (count <= 0)
        return;
    const Point p0 = location.corner(0);
    const Point p1 = location.corner(1);
    const Point p2 = location.corner(2);
    const Point p3 = location.corner(3);
    const float n = static_cast<float>(count);
    const KbVector2<float> a{static_cast<float>(p3.x - p0.x) / n, static_cast<float>(p3.y - p0.y) / n};
    const KbVector2<float> b{static_cast<float>(p2.x - p1.x) / n, static_cast<float>(p2.y - p1.y) / n};
    // The share of the length added at each end: a factor of 1.2 gives 0.1, so a 200-pixel segment
    // grows by 20 at both ends to 240.
    const float e = (p.extensionFactor - 1.0f) * 0.5f;
    for (int i = 0; i < count; ++i) {
        // The half puts the segment in the middle of its strip: a side 100 pixels long with count
        // 5 is met at 10, 30, 50, 70 and 90.
        const float m = static_cast<float>(i) + 0.5f;
        const Point start = p0 + roundedPoint(a.x * m, a.y * m);
        const Point end = p1 + roundedPoint(b.x * m, b.y * m);
        // Worked out per segment, since the two sides need not be parallel and the lengths can
        // differ.
        const Point g = roundedPoint(static_cast<float>(end.x - start.x) * e, static_cast<float>(end.y - start.y) * e);
        if (const std::optional<BcScanlineSegment> segment = fitted(p, {start - g, end + g}))
            out.push_back(*segment);
    }
}

void computeParallelScanlineSegments(const ScanlinePlacementParameters& p, const BcBarcodeLocation& location,
                                     int minCount, int maxCount, std::vector<BcScanlineSegment>& out, bool clearFirst,
                                     float spacing) {
    if (clearFirst)
        out.clear();
    BcBarcodeLocation copy = location;
    for (std::size_t k = 0; k < 4; ++k) {
        const Point c = copy.corner(k);
        // The inner max keeps the upper bound from falling below 0 for an image without pixels,
        // where std::clamp would be undefined.
        copy.setCorner(k, {std::clamp(c.x, 0, std::max(p.imageWidth - 1, 0)), std::clamp(c.y, 0, std::max(p.imageHeight - 1, 0))});
    }
    const KbVector2<float> d = copy.getDirection();
    const float length = static_cast<float>(copy.getSize().x);
    // Negative for a factor above 1, so g points against the reading direction. With 1.2 and
    // length 200 it is 20 pixels backwards: adding it moves the start out, subtracting it moves
    // the end out.
    const float k = (1.0f - p.extensionFactor) * 0.5f;
    const Point g = roundedPoint(d.x * k * length, k * d.y * length);
    copy.setStartAndEnd(copy.getStartPoint() + g, copy.getEndPoint() - g);

    // Read again because the corners have been clamped and the ends moved since the first reading.
    const KbVector2<int> size = copy.getSize();
    const Point centre = copy.getCenter();
    const KbVector2<float> d2 = copy.getDirection();
    const int n = segmentCount(size.y, spacing, minCount, maxCount);
    // Must come before the division by n below.
    if (n <= 0)
        return;
    const float length2 = static_cast<float>(size.x);
    const Point h = roundedPoint(length2 * d2.x * 0.5f, length2 * d2.y * 0.5f);
    const float step = static_cast<float>(size.y) / static_cast<float>(n);
    // Index 0 is the centre line. Five segments get -2 to 2; four get -1 to 2, the extra one on
    // the positive side.
    const int first = 1 - (n + 1) / 2;
    // Each segment is clipped on its own: where a code's corner touches the picture's
    // border, the segments that leave the picture end there, and the others keep the
    // stretch beyond the code that shows its quiet zone.
    for (int i = first; i < first + n; ++i) {
        const float fi = static_cast<float>(i);
        const Point middle = centre + roundedPoint(-(d2.y * step) * fi, fi * (step * d2.x));
        if (const std::optional<BcScanlineSegment> segment = fitted(p, {middle - h, middle + h}))
            out.push_back(*segment);
    }
}

void computeLogSpacedScanlineSegments(const ScanlinePlacementParameters& p, const BcBarcodeLocation& location,
                                      int minCount, int count, std::vector<BcScanlineSegment>& out, bool clearFirst) {
    const KbVector2<int> size = location.getSize();
    const Point centre = location.getCenter();
    const KbVector2<float> d = location.getDirection();
    const int usable = static_cast<int>(static_cast<float>(size.y) * p.spreadFactor);
    if (usable <= count) {
        computeParallelScanlineSegments(p, location, minCount, count, out, clearFirst, 1.0f);
        return;
    }
    // Done only after the hand-over above, as the parallel mode does its own clearing.
    if (clearFirst)
        out.clear();
    const int extended = static_cast<int>(static_cast<float>(size.x) * p.extensionFactor);
    const int n = std::min(std::max(size.y, minCount), count);
    const Point h = roundedPoint(static_cast<float>(extended) * d.x * 0.5f, static_cast<float>(extended) * d.y * 0.5f);

    std::vector<float> fractions;
    if (n % 2 == 1)
        fractions.push_back(0.0f);
    const int q = n / 2;
    // Fractions rise from 0.01 by a constant ratio and stay below 1. For q = 4 they are about
    // 0.01, 0.032, 0.1 and 0.316.
    for (int j = 0; n > 1 && j < q; ++j)
        fractions.push_back(static_cast<float>(std::pow(10.0, 2.0 * j / q) / 100.0));

    const auto add = [&](int t) {
        const float ft = static_cast<float>(t);
        const Point middle = centre + roundedPoint(ft * -d.y, d.x * ft);
        if (const std::optional<BcScanlineSegment> segment = fitted(p, {middle - h, middle + h}))
            out.push_back(*segment);
    };
    // Starting at -1 lets offset 0 through. Offsets that round to the same pixel are pushed one
    // further, so no line is laid twice: with usable 30 and n = 9, the rounded 0, 0, 1, 3, 9
    // become 0, 1, 2, 3, 9.
    int t = -1;
    for (const float f : fractions) {
        const int u = kbRoundToInt(f * static_cast<float>(usable));
        t = u > t ? u : t + 1;
        add(t);
    }
    // Starting at 0 makes the first offset here -1 or lower, so the centre line is not repeated.
    // An odd n also skips its leading zero fraction; the example above gives -1, -2, -3, -9.
    t = 0;
    const std::size_t firstNegative = n % 2 == 1 ? 1 : 0;
    for (std::size_t k = firstNegative; k < fractions.size(); ++k) {
        const int u = -kbRoundToInt(fractions[k] * static_cast<float>(usable));
        t = u < t ? u : t - 1;
        add(t);
    }
}

std::vector<BcScanlineSegment> makeParallelScanlineSegments(int maxCount, const KbIImage& image,
                                                            const BcBarcodeLocation& location, int spacing,
                                                            int minCount, float extensionFactor, float spreadFactor) {
    std::vector<BcScanlineSegment> segments;
    // A negative maxCount would turn into a huge size in the cast.
    segments.reserve(static_cast<std::size_t>(std::max(maxCount, 0)));
    const ScanlinePlacementParameters parameters{image.width(), image.height(), extensionFactor, spreadFactor, true};
    computeParallelScanlineSegments(parameters, location, minCount, maxCount, segments, true,
                                    static_cast<float>(spacing));
    return segments;
}
