#include "localization/BcLocationHeightRefiner.h"

#include "base/KbIImage.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcSymbology.h"
#include "imaging/KbRoundHalfAway.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Point = KbVector2<float>;

// Shorter sides, as a band around one scanline has, hold the bars' slant to within more than seven degrees.
constexpr float kShortestSlantedSide = 8.0f;

Point toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
// Halves away from zero, as std::round, without the library call: the walks round at
// every half step.
KbVector2<int> rounded(Point p) { return {kbRoundHalfAway(p.x), kbRoundHalfAway(p.y)}; }
float norm(Point p) { return std::sqrt(p.x * p.x + p.y * p.y); }
Point unit(Point p) {
    const float n = norm(p);
    return {p.x / n, p.y / n};
}

bool isDataBar(uint32_t symbology) {
    return symbology == static_cast<uint32_t>(BcSymbology::databar) ||
           symbology == static_cast<uint32_t>(BcSymbology::databarExpanded);
}

// Where the line through a along u meets the line through b along w; nothing for
// nearly parallel lines.
bool intersect(Point a, Point u, Point b, Point w, KbVector2<int>& at) {
    const float cross = u.x * w.y - u.y * w.x;
    if (std::abs(cross) < 0.00001f)
        return false;
    const float t = ((b.x - a.x) * w.y - (b.y - a.y) * w.x) / cross;
    at = rounded({a.x + t * u.x, a.y + t * u.y});
    return true;
}

// One coordinate of a point moving one way, measured along its motion (negated where it moves
// towards smaller values: negating is exact, so the measure steps exactly as the coordinate does),
// and where it stops rounding as it did: past the half beyond its rounded value, or on that half
// itself where halves round away from it (away from zero). A half step moves at most half a pixel,
// so the coordinate passes one bound at a time and then rounds one pixel further. Comparing with
// the bound costs a fraction of rounding, which profiles would do at every half step.
class RoundingCoordinate {
public:
    RoundingCoordinate(float value, float halfStep)
        : sign_(halfStep < 0.0f ? -1.0f : 1.0f), measure_(value * sign_), halfStep_(halfStep * sign_) {
        if (halfStep == 0.0f)
            return;
        limit_ = static_cast<float>(kbRoundHalfAway(value)) * sign_ + 0.5f;
        setThreshold();
    }

    float value() const { return measure_ * sign_; }
    // The measure at which the coordinate leaves the pixels 0 .. size - 1 (a value past -1 or
    // size): the measure only grows, so a coordinate that starts among them leaves through it alone.
    float exitMeasure(int size) const { return sign_ > 0.0f ? static_cast<float>(size) : 1.0f; }
    bool before(float exit) const { return measure_ < exit; }
    // One half step; true where it passed the bound, which then lies beyond the next pixel.
    bool step() {
        measure_ += halfStep_;
        if (!(measure_ > threshold_))
            return false;
        limit_ += 1.0f;
        setThreshold();
        return true;
    }

private:
    // Along the sign, the limit lies half a pixel past a whole one, and halves leave it away from
    // zero: from a half on (a rounded value of 0 or more). Reaching such a limit is passing the
    // float just below it, as no float lies between the two, and that float's bits count one less
    // than the positive limit's.
    void setThreshold() {
        threshold_ = limit_ >= 0.5f ? std::bit_cast<float>(std::bit_cast<uint32_t>(limit_) - 1u) : limit_;
    }

    float sign_;
    float measure_;
    float halfStep_;
    // Measured along the sign; none for a coordinate that does not move.
    float limit_ = INFINITY;
    float threshold_ = INFINITY;
};

// A point stepped by half steps of s from one position to the next whose rounded coordinates differ.
class RoundedStepper {
public:
    RoundedStepper(Point p, Point s) : x_(p.x, s.x * 0.5f), y_(p.y, s.y * 0.5f) {}

    Point position() const { return {x_.value(), y_.value()}; }
    // The pixel the position falls in, truncating towards zero.
    KbVector2<int> pixel() const { return {static_cast<int>(x_.value()), static_cast<int>(y_.value())}; }
    // Where the position leaves a width x height image it started in, as measures: see before().
    Point exitMeasures(int width, int height) const { return {x_.exitMeasure(width), y_.exitMeasure(height)}; }
    bool before(Point exits) const { return x_.before(exits.x) && y_.before(exits.y); }

    void next(int times) {
        for (int i = 0; i < times; ++i) {
            // Both coordinates step every time: both may pass at once.
            for (bool passed = false; !passed;)
                passed = x_.step() | y_.step();
        }
    }

private:
    RoundingCoordinate x_;
    RoundingCoordinate y_;
};

// Whether a walk from the opposite corner, offset from the side's middle, along dir can end where
// refineEnd keeps it: one pixel along dir from the middle and farther from it than maxDistance.
// The walk stays on its line to within its rounding to whole pixels (and the steps' float error),
// so its distance across dir from the middle stays that of the corner, give or take two pixels.
bool otherWalkKeepable(Point offset, Point dir, float maxDistance) {
    const float across = std::abs(offset.x * dir.y - offset.y * dir.x) + 2.0f;
    return across * across + 1.01f > maxDistance * maxDistance;
}

// The sum of count bytes from bytes on.
int64_t sumOfBytes(const unsigned char* bytes, int count) {
    int64_t sum = 0;
    int i = 0;
#if defined(__SSE2__)
    __m128i sums = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)),
                                                _mm_setzero_si128()));
    sum = _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
#endif
    for (; i < count; ++i)
        sum += bytes[i];
    return sum;
}

// Steps to the next position whose rounded coordinates differ, times over.
Point advance(Point p, Point s, int times) {
    RoundedStepper stepper(p, s);
    stepper.next(times);
    return stepper.position();
}

}  // namespace

BcLocationHeightRefiner::BcLocationHeightRefiner(const KbIImage& image)
    : pixels_(image), plainBytes_(kbIsPlainGray(image) ? image.data() : nullptr), plainStride_(image.stride()),
      width_(image.width()), height_(image.height()) {}

int BcLocationHeightRefiner::meanAlongSegment(KbVector2<int> a, KbVector2<int> b) const {
    const Point d = toFloat(b) - toFloat(a);
    const float length = norm(d);
    if (length <= 0.0f)
        return 0;
    const int n = static_cast<int>(std::round(length));
    int64_t sum = 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Point p = toFloat(a) + d * (static_cast<float>(i) / length);
        if (!inside(p))
            continue;
        sum += pixels_(static_cast<int>(p.x), static_cast<int>(p.y));
        ++count;
    }
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

int BcLocationHeightRefiner::profileMean(Point p, Point v) const {
    if (!inside(p))
        return 0;
    const int stride = std::max(1, static_cast<int>(1.0f / pixelStrideFactor_));
    const bool alongRow = v.y == 0.0f;
    if (alongRow || v.x == 0.0f) {
        // The other coordinate never moves: the profile reads the steps' pixels of its own row or column.
        const std::vector<int>& steps = axisSteps(p, v, stride, alongRow);
        if (steps.empty())
            return 0;
        int64_t sum = 0;
        if (alongRow) {
            const int y = static_cast<int>(p.y);
            if (plainBytes_ != nullptr && axisSteps_.run) {
                const unsigned char* row = plainBytes_ + y * plainStride_;
                sum = sumOfBytes(row + axisSteps_.lowest, axisSteps_.runLength);
                for (const int x : axisSteps_.repeated)
                    sum += row[x];
            } else {
                for (const int x : steps)
                    sum += pixels_(x, y);
            }
        } else {
            const int x = static_cast<int>(p.x);
            for (const int y : steps)
                sum += pixels_(x, y);
        }
        return static_cast<int>(sum / static_cast<int64_t>(steps.size()));
    }
    int64_t sum = 0;
    int count = 0;
    RoundedStepper stepper(p, v);
    const Point exits = stepper.exitMeasures(width_, height_);
    for (int i = 0; i <= profileSamples_ && stepper.before(exits); ++i) {
        const KbVector2<int> at = stepper.pixel();
        sum += pixels_(at.x, at.y);
        ++count;
        stepper.next(stride);
    }
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

const std::vector<int>& BcLocationHeightRefiner::axisSteps(Point p, Point v, int stride, bool alongRow) const {
    const float start = alongRow ? p.x : p.y;
    AxisSteps& cached = axisSteps_;
    if (cached.start == start && cached.direction == v && cached.samples == profileSamples_ && cached.stride == stride)
        return cached.pixels;
    cached = {start, v, profileSamples_, stride, {}, false, 0, 0, {}};
    RoundedStepper stepper(p, v);
    const Point exits = stepper.exitMeasures(width_, height_);
    for (int i = 0; i <= profileSamples_ && stepper.before(exits); ++i) {
        const KbVector2<int> at = stepper.pixel();
        cached.pixels.push_back(alongRow ? at.x : at.y);
        stepper.next(stride);
    }
    // A run walked one way, one pixel or none per step: the pixels from the lowest to the highest
    // once each, and those a step did not leave once more.
    const std::vector<int>& pixels = cached.pixels;
    cached.run = !pixels.empty();
    int way = 0;
    for (size_t i = 1; i < pixels.size() && cached.run; ++i) {
        const int move = pixels[i] - pixels[i - 1];
        if (move == 0)
            cached.repeated.push_back(pixels[i]);
        else if (way == 0 && std::abs(move) == 1)
            way = move;
        else
            cached.run = move == way;
    }
    if (cached.run) {
        cached.lowest = std::min(pixels.front(), pixels.back());
        cached.runLength = std::abs(pixels.back() - pixels.front()) + 1;
    }
    return cached.pixels;
}

KbVector2<int> BcLocationHeightRefiner::walkWhileSimilar(Point start, Point s, Point v, int k, bool returnPrevious,
                                                         bool smooth) const {
    if (!inside(start))
        return rounded(start);
    int reference = profileMean(start, v);
    Point current = start;
    Point previous = start;
    Point next = start;
    int last = reference;
    for (;;) {
        if (smooth)
            reference = (reference + last) / 2;
        next = advance(current, s, std::max(1, k));
        if (!inside(next))
            break;
        const int mean = profileMean(next, v);
        if (static_cast<float>(std::abs(reference - mean)) / 255.0f > tolerance_)
            break;
        previous = current;
        current = next;
        last = mean;
    }
    return rounded(returnPrevious ? previous : next);
}

KbVector2<int> BcLocationHeightRefiner::refineEnd(Point mid, Point dir, Point v, KbVector2<int> anchor,
                                                  KbVector2<int> other, float maxDistance) const {
    Point p = toFloat(walkWhileSimilar(mid, dir, v, sampleStep_, true, true));
    if (norm(p - mid) < 0.001f) {
        // The walk from the opposite corner crosses the whole code a pixel at a time; it is taken only where
        // its end could be kept.
        bool kept = false;
        if (otherWalkKeepable(toFloat(other) - mid, dir, maxDistance)) {
            p = toFloat(walkWhileSimilar(toFloat(other), dir, v, 1, true, true));
            const Point offset = p - mid;
            kept = maxDistance < norm(offset) && std::abs(offset.x * dir.x + offset.y * dir.y - 1.0f) <= 0.001f;
        }
        if (!kept)
            p = toFloat(walkWhileSimilar(toFloat(anchor), dir, v, 1, true, true));
    }
    return walkWhileSimilar(p, dir, v, 1, false, false);
}

BcLocationHeightRefiner::Point BcLocationHeightRefiner::refineSegment(Segment& segment, bool flip,
                                                                       KbVector2<int> anchor, Mode mode,
                                                                       Point centreLine) const {
    const Point p0 = toFloat(segment.first);
    const Point p1 = toFloat(segment.second);
    const Point mid = (p0 + p1) * 0.5f;
    // A side of a few pixels, as a band around one scanline's reading has, holds the bars' slant
    // in its whole-pixel corners only to within many degrees: grown along it to the bars' ends,
    // its middle would move along the code. Such a side grows across the centre line.
    const Point across{-centreLine.y, centreLine.x};
    const Point side = p1 - p0;
    const Point u = norm(side) >= kShortestSlantedSide ? unit(side)
                    : across.x * side.x + across.y * side.y >= 0.0f ? across
                                                                    : across * -1.0f;
    const Point v = flip ? Point{u.y, -u.x} : Point{-u.y, u.x};
    const Point back = u * -1.0f;
    switch (mode) {
    case Mode::Pdf417:
        segment.first = walkWhileSimilar(toFloat(walkWhileSimilar(mid, back, v, sampleStep_, true, true)), back, v, 1,
                                         false, false);
        segment.second =
            walkWhileSimilar(toFloat(walkWhileSimilar(mid, u, v, sampleStep_, true, true)), u, v, 1, false, false);
        break;
    case Mode::DataBarEnd:
        segment.first =
            walkWhileSimilar(toFloat(walkWhileSimilar(p0, back, v, sampleStep_, true, true)), back, v, 1, false, false);
        break;
    case Mode::Grow: {
        const KbVector2<int> first = refineEnd(mid, back, v, anchor, segment.second, norm(p0 - mid));
        const KbVector2<int> second = refineEnd(mid, u, v, anchor, segment.first, norm(p1 - mid));
        if (norm(toFloat(first) - mid) > norm(p0 - mid))
            segment.first = first;
        if (norm(toFloat(second) - mid) > norm(p1 - mid))
            segment.second = second;
        break;
    }
    }
    return v;
}

bool BcLocationHeightRefiner::refineLocation(BcBarcodeLocation& location, uint32_t symbology, bool readerFlag) {
    const auto cornersOf = [&location] {
        return Corners{location.corner(0), location.corner(1), location.corner(2), location.corner(3)};
    };
    const Corners from = cornersOf();
    const auto same = [&](const Refinement& r) {
        return r.from == from && r.symbology == symbology && r.readerFlag == readerFlag;
    };
    const auto known = std::find_if(refinements_.begin(), refinements_.end(), same);
    if (known != refinements_.end()) {
        for (size_t i = 0; i < 4; ++i)
            location.setCorner(i, known->to[i]);
        return known->refined;
    }
    const bool refined = refineCorners(location, symbology, readerFlag);
    refinements_.push_back({from, symbology, readerFlag, cornersOf(), refined});
    return refined;
}

bool BcLocationHeightRefiner::refineCorners(BcBarcodeLocation& location, uint32_t symbology, bool readerFlag) {
    const bool pdf417 = symbology == static_cast<uint32_t>(BcSymbology::pdf417);
    const bool dataBarEnd = isDataBar(symbology) && readerFlag;
    agreementFactor_ = pdf417 ? 0.1f : 0.25f;
    pixelStrideFactor_ = 1.0f;
    profileLengthFactor_ = pdf417 || dataBarEnd ? 0.25f : 0.5f;
    tolerance_ = pdf417 || dataBarEnd ? 0.125f : 0.025f;
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<int> c = location.corner(i);
        location.setCorner(i, {std::clamp(c.x, 0, std::max(0, width_ - 1)), std::clamp(c.y, 0, std::max(0, height_ - 1))});
    }
    const KbVector2<int> c0 = location.corner(0);
    const KbVector2<int> c1 = location.corner(1);
    const KbVector2<int> c2 = location.corner(2);
    const KbVector2<int> c3 = location.corner(3);
    if (c0 == c3 || c1 == c2)
        return false;
    const KbVector2<int> m03 = rounded((toFloat(c0) + toFloat(c3)) * 0.5f);
    const KbVector2<int> m12 = rounded((toFloat(c1) + toFloat(c2)) * 0.5f);
    const float midDistance = norm(toFloat(m12) - toFloat(m03));
    // Degenerate sides are rejected before any length divides anything: a location
    // of one pixel has no length to step along.
    if (norm(toFloat(c1) - toFloat(c0)) < FLT_EPSILON || norm(toFloat(c2) - toFloat(c3)) < FLT_EPSILON ||
        midDistance < FLT_EPSILON)
        return false;
    const int length = location.getLength();
    profileSamples_ = static_cast<int>(profileLengthFactor_ * static_cast<float>(length) * pixelStrideFactor_);
    coarseStepLength_ = static_cast<float>(length) / coarseDivisions_;
    const int coarseSteps = coarseStepLength_ > 0.0f ? static_cast<int>(std::min(midDistance / coarseStepLength_, 1e9f)) : 0;
    sampleStep_ = coarseSteps > 0 ? std::max(1, length / coarseSteps) : 1;

    const int a = meanAlongSegment(c0, c1);
    const int b = meanAlongSegment(c3, c2);
    const int m = meanAlongSegment(m03, m12);
    const bool topAnchors = std::abs(a - m) < std::abs(b - m);
    const KbVector2<int> startAnchor = topAnchors ? c0 : c3;
    const KbVector2<int> endAnchor = topAnchors ? c1 : c2;

    const Point alongStart = unit(toFloat(c3) - toFloat(c0));
    const Point alongTop = unit(toFloat(c1) - toFloat(c0));
    const float cross = alongTop.y * alongStart.x - alongTop.x * alongStart.y;
    if (std::abs(cross) <= 0.0001f)
        return false;

    const Mode sideMode = pdf417 ? Mode::Pdf417 : Mode::Grow;
    const Point centreLine = unit(toFloat(m12) - toFloat(m03));
    Segment start{c0, c3};
    const Point directionStart = refineSegment(start, cross <= 0.0f, startAnchor, sideMode, centreLine);
    Segment end{c1, c2};
    if (dataBarEnd) {
        end.first = {(c1.x + m12.x) / 2, (c1.y + m12.y) / 2};
        const Point directionEnd = refineSegment(end, cross > 0.0f, endAnchor, Mode::DataBarEnd, centreLine);
        KbVector2<int> corner;
        if (cross > 0.0f) {
            if (intersect(toFloat(start.first), unit(toFloat(start.second) - toFloat(start.first)), toFloat(end.second),
                          directionEnd, corner))
                start.second = corner;
        } else if (intersect(toFloat(end.first), unit(toFloat(end.second) - toFloat(end.first)), toFloat(start.second),
                             directionStart, corner)) {
            end.second = corner;
        }
    } else {
        refineSegment(end, cross > 0.0f, endAnchor, sideMode, centreLine);
    }
    const float tolerance = static_cast<float>(length) * agreementFactor_;
    const auto distance = [](KbVector2<int> p, KbVector2<int> q) { return norm(toFloat(p) - toFloat(q)); };
    if (std::abs(distance(start.first, m03) - distance(end.first, m12)) <= tolerance) {
        location.setCorner(0, start.first);
        location.setCorner(1, end.first);
    }
    if (std::abs(distance(start.second, m03) - distance(end.second, m12)) <= tolerance) {
        location.setCorner(3, start.second);
        location.setCorner(2, end.second);
    }
    return true;
}
