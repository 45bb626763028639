/*
 * Tracks the fractions of the segment at which it enters and leaves the rectangle, narrowing them
 * by x and then by y, and turns them back into pixels.
 */
#include "imaging/BcScanlineSegment.h"

#include "base/KbPixelMath.h"
#include "base/KbSegmentGeometry.h"

#include <algorithm>

bool clipSegmentToRect(const BcScanlineSegment& segment, const KbRectangle<int>& rect, BcScanlineSegment& out) {
    out = segment;
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    // The borders are the last pixels inside, so a width of 11 from x = 0 gives right = 10.
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    float entry = 0.0f;
    float exit = 1.0f;
    const KbVector2<int> p0 = segment.start;
    const KbVector2<int> p1 = segment.end;
    const auto clip = [&](int from, int to, int low, int high) {
        return clipParameterRange(static_cast<float>(from), static_cast<float>(to), static_cast<float>(low),
                                  static_cast<float>(high), entry, exit);
    };
    if (!clip(p0.x, p1.x, rect.x, right) || !clip(p0.y, p1.y, rect.y, bottom))
        return false;
    // Rounding must not carry a cut end past the border.
    const auto inside = [&](KbVector2<int> p) {
        return KbVector2<int>{std::clamp(p.x, rect.x, right), std::clamp(p.y, rect.y, bottom)};
    };
    // Both cuts are measured from the original start, so moving one end does not shift the other.
    const float dx = static_cast<float>(p1.x - p0.x);
    const float dy = static_cast<float>(p1.y - p0.y);
    // An end that was not cut keeps its exact pixel. From (0, 5) to (20, 5) with right = 10, exit
    // is 0.5 and the end becomes (10, 5).
    if (exit < 1.0f)
        out.end = inside({kbRoundToInt(dx * exit + static_cast<float>(p0.x)), kbRoundToInt(exit * dy + static_cast<float>(p0.y))});
    if (entry > 0.0f)
        out.start = inside({p0.x + kbRoundToInt(dx * entry), p0.y + kbRoundToInt(dy * entry)});
    return true;
}
