#include "readers/sharp1d/BcScanlineLocationRefiner.h"

#include "engine/BcBarcodeLocation.h"
#include "readers/sharp1d/BcSharp1dFrameContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Point = KbVector2<float>;

// Scanlines that run more than this far off the reading direction (the sine of
// the angle between them) are not the code's.
constexpr float kMaxDirectionSine = 0.1f;
// A run this many times the mean width near an end is a quiet zone.
constexpr int kQuietZoneFactor = 8;

Point toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
float dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
float norm(Point p) { return std::sqrt(dot(p, p)); }
KbVector2<int> roundedStep(Point direction, int shift) {
    return {static_cast<int>(std::round(direction.x * static_cast<float>(shift))),
            static_cast<int>(std::round(direction.y * static_cast<float>(shift)))};
}

// Distance from p to the line through a and b, positive on the side `forward`
// points to from p; the distance to a for a degenerate line.
float signedDistance(Point p, Point a, Point b, Point forward) {
    const Point d{b.x - a.x, b.y - a.y};
    const float length = norm(d);
    const Point toA{a.x - p.x, a.y - p.y};
    const float distance = length > 0.0f ? std::abs(d.x * toA.y - d.y * toA.x) / length : norm(toA);
    return dot(toA, forward) >= 0.0f ? distance : -distance;
}

// Where the code begins, counted from one end of the merged runs: the end of the
// last wide run among the first fifth of the runs that lies at or beyond
// `offset` pixels, or 0.
int quietZoneEnd(const std::vector<int>& runs, bool fromEnd, int offset) {
    const size_t c = runs.size();
    const size_t n = 2 * c / 5;
    const size_t k = c / 5;
    const auto run = [&](size_t i) { return runs[fromEnd ? c - 1 - i : i]; };
    int sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += run(i);
    const int wide = n > 0 ? kQuietZoneFactor * (sum / static_cast<int>(n)) : 0;
    int position = 0;
    int found = 0;
    for (size_t i = 0; i < k; ++i) {
        position += run(i);
        if (position >= offset && (found == 0 || run(i) >= wide))
            found = position;
    }
    return found;
}

}  // namespace

std::shared_ptr<BcBarcodeLocation> BcScanlineLocationRefiner::refine(const std::list<BcSharp1dScanlineRecord>& records,
                                                                     const BcBarcodeLocation& location) const {
    std::vector<const BcSharp1dScanlineRecord*> usable;
    size_t runTotal = 0;
    for (const BcSharp1dScanlineRecord& record : records)
        if (record.scanline != nullptr && !record.scanline->synthetic()) {
            usable.push_back(&record);
            runTotal += record.runs.runCount();
        }
    if (usable.empty())
        return nullptr;
    const size_t half = runTotal / usable.size() / 2;
    if (half == 0)
        return nullptr;

    // The run boundaries of every scanline with enough runs, merged into one list.
    // Marked in a table as long as the longest scanline: a noisy frame gives
    // thousands of boundaries, which a set or a sort pays for by the log.
    std::vector<unsigned char> isBoundary(1, 1);
    for (const BcSharp1dScanlineRecord* record : usable) {
        if (record->runs.runCount() < half)
            continue;
        size_t position = 0;
        for (const uint16_t width : record->runs.runs()) {
            position += width;
            if (position >= isBoundary.size())
                isBoundary.resize(position + 1, 0);
            isBoundary[position] = 1;
        }
    }
    std::vector<int> runs;
    int previous = 0;
    for (size_t position = 1; position < isBoundary.size(); ++position)
        if (isBoundary[position] != 0) {
            runs.push_back(static_cast<int>(position) - previous);
            previous = static_cast<int>(position);
        }

    const Point s = toFloat(usable.front()->scanline->start());
    const Point t = toFloat(usable.front()->scanline->end());
    const float span = norm({t.x - s.x, t.y - s.y});
    if (span <= 0.0f)
        return nullptr;
    const Point r{(t.x - s.x) / span, (t.y - s.y) / span};

    const Point c0 = toFloat(location.corner(0));
    const Point c1 = toFloat(location.corner(1));
    const Point c2 = toFloat(location.corner(2));
    const Point c3 = toFloat(location.corner(3));
    const bool startAtCorner0 = norm({c0.x - s.x, c0.y - s.y}) < norm({c1.x - s.x, c1.y - s.y});
    const auto [startFirst, startSecond] = startAtCorner0 ? std::pair{c0, c3} : std::pair{c1, c2};
    const auto [endFirst, endSecond] = startAtCorner0 ? std::pair{c1, c2} : std::pair{c0, c3};
    const int a = static_cast<int>(signedDistance(s, startFirst, startSecond, r));
    const int b = static_cast<int>(signedDistance(t, endFirst, endSecond, {-r.x, -r.y}));

    // Scanlines across the reading direction, in either turn, are not the code's.
    const Point d = location.getDirection();
    if (std::abs(d.y * r.x - d.x * r.y) > kMaxDirectionSine)
        return nullptr;

    int shiftStart = 0;
    int shiftEnd = 0;
    if (runs.size() >= 3) {
        shiftStart = quietZoneEnd(runs, false, a) - a;
        shiftEnd = quietZoneEnd(runs, true, b) - b;
    }
    if (3 * location.getLength() / 10 < shiftStart + shiftEnd)
        return nullptr;

    auto refined = std::make_shared<BcBarcodeLocation>(location);
    const KbVector2<int> forward = roundedStep(r, shiftStart);
    const KbVector2<int> backward = roundedStep(r, shiftEnd);
    const auto [firstStart, secondStart] = startAtCorner0 ? std::pair{size_t{0}, size_t{3}} : std::pair{size_t{1}, size_t{2}};
    const auto [firstEnd, secondEnd] = startAtCorner0 ? std::pair{size_t{1}, size_t{2}} : std::pair{size_t{0}, size_t{3}};
    refined->setCorner(firstStart, refined->corner(firstStart) + forward);
    refined->setCorner(secondStart, refined->corner(secondStart) + forward);
    refined->setCorner(firstEnd, refined->corner(firstEnd) - backward);
    refined->setCorner(secondEnd, refined->corner(secondEnd) - backward);
    refined->setRefineHeight(false);
    return refined;
}
