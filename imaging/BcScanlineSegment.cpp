#include "imaging/BcScanlineSegment.h"

#include "base/KbPixelMath.h"

#include <algorithm>

namespace {

// Narrows [entry, exit] to the parameters where p0 + t (p1 - p0) lies in
// [low, high] along one axis; false when nothing is left.
bool clipAxis(int p0, int p1, int low, int high, float& entry, float& exit) {
    if (p0 == p1)
        return p0 >= low && p0 <= high;
    const float delta = static_cast<float>(p1 - p0);
    const float toLow = static_cast<float>(low - p0) / delta;
    const float toHigh = static_cast<float>(high - p0) / delta;
    entry = std::max(entry, p0 < p1 ? toLow : toHigh);
    exit = std::min(exit, p0 < p1 ? toHigh : toLow);
    return entry <= 1.0f && exit >= 0.0f && entry <= exit;
}

} // namespace

bool clipSegmentToRect(const BcScanlineSegment& segment, const KbRectangle<int>& rect, BcScanlineSegment& out) {
    out = segment;
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    float entry = 0.0f;
    float exit = 1.0f;
    const KbVector2<int> p0 = segment.start;
    const KbVector2<int> p1 = segment.end;
    if (!clipAxis(p0.x, p1.x, rect.x, right, entry, exit) || !clipAxis(p0.y, p1.y, rect.y, bottom, entry, exit))
        return false;
    // Rounding must not carry a cut end past the border.
    const auto inside = [&](KbVector2<int> p) {
        return KbVector2<int>{std::clamp(p.x, rect.x, right), std::clamp(p.y, rect.y, bottom)};
    };
    const float dx = static_cast<float>(p1.x - p0.x);
    const float dy = static_cast<float>(p1.y - p0.y);
    if (exit < 1.0f)
        out.end = inside({kbRoundToInt(dx * exit + static_cast<float>(p0.x)), kbRoundToInt(exit * dy + static_cast<float>(p0.y))});
    if (entry > 0.0f)
        out.start = inside({p0.x + kbRoundToInt(dx * entry), p0.y + kbRoundToInt(dy * entry)});
    return true;
}
