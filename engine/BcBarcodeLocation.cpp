/*
 * Does the geometry of a four-cornered code location in image pixels. Length, height, direction
 * and angle are derived from side midpoints on demand, so they follow every change of the corners.
 * Edits either shift a side through a point with moveSide or rebuild all corners from a centre
 * line with walk. Corner order carries the meaning, so reordering the corners changes the reading
 * direction. Sides too short to have a direction lead to a fallback or an early return.
 */
#include "engine/BcBarcodeLocation.h"

#include "base/KbPixelMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Point = KbVector2<int>;
using Vector = KbVector2<float>;

// Shorter vectors have no direction.
constexpr float kDegenerateLength = 1.1920929e-7f;  // 2^-23
// No image is this large; bounds the corner walk of setFromCenterLine for absurd extents.
constexpr int32_t kMaxCornerSteps = 1 << 16;
// Sub-pixel step of that walk, short enough that no pixel is skipped.
constexpr float kWalkStep = 0.25f;

int saturate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Point rounded(Vector v) { return {kbRoundToInt(v.x), kbRoundToInt(v.y)}; }

Vector toFloat(Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// Sums in 64 bits so that no coordinate can overflow.
Vector midpoint(Point a, Point b) {
    return {static_cast<float>(int64_t{a.x} + b.x) * 0.5f, static_cast<float>(int64_t{a.y} + b.y) * 0.5f};
}

Vector between(Point from, Point to) {
    return {static_cast<float>(int64_t{to.x} - from.x), static_cast<float>(int64_t{to.y} - from.y)};
}

float length(Vector v) { return std::sqrt(kbSquaredLength(v)); }

// The negated comparison also turns a NaN length into an empty result, so the division never sees
// zero or NaN.
std::optional<Vector> unit(Vector v) {
    const float size = length(v);
    if (!(size >= kDegenerateLength))
        return std::nullopt;
    return Vector{v.x / size, v.y / size};
}

// A zero vector or NaN fails this test, which keeps walk from looping without end.
bool isUnit(Vector v) { return std::fabs(length(v) - 1.0f) <= kDegenerateLength; }

double sideLength(Point a, Point b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

// Integer midpoint, truncated toward zero.
Point truncatedMidpoint(Point a, Point b) {
    return {static_cast<int>((int64_t{a.x} + b.x) / 2), static_cast<int>((int64_t{a.y} + b.y) / 2)};
}

// Walks from origin along direction until the rounded position has changed steps times.
Point walk(Point origin, Vector direction, int32_t steps) {
    Point current = origin;
    const Vector start = toFloat(origin);
    int32_t changes = 0;
    // Positions are computed from start, not from the previous one, so rounding errors do not add
    // up. A step is a change of pixel, not a distance: three steps along (1, 0) from (10, 10) end
    // at (13, 10), but three along an exact diagonal from (0, 0) end at (3, 3).
    for (int64_t i = 1; changes < steps; ++i) {
        const Point next = rounded(start + direction * (static_cast<float>(i) * kWalkStep));
        if (next == current)
            continue;
        current = next;
        ++changes;
    }
    return current;
}

} // namespace

BcBarcodeLocation::BcBarcodeLocation(KbAngle angle, KbVector2<int> center, KbVector2<int> size, int32_t kind)
    : kind_(kind) {
    const float c = std::cos(angle.radians());
    const float s = std::sin(angle.radians());
    const float w = static_cast<float>(size.x) / 2.0f;
    const float h = static_cast<float>(size.y) / 2.0f;
    const Vector offsets[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    const Vector origin = toFloat(center);
    for (size_t i = 0; i < 4; ++i) {
        const Vector o = offsets[i];
        // Turns the offset about the centre: with size (100, 40) and a quarter turn, (-50, -20)
        // becomes (20, -50).
        quadrilateral_[i] = rounded(origin + Vector{o.x * c - o.y * s, o.x * s + o.y * c});
    }
}

BcBarcodeLocation::BcBarcodeLocation(const std::vector<KbVector2<int>>& points) {
    for (size_t i = 0; i < std::min<size_t>(points.size(), 4); ++i)
        quadrilateral_[i] = points[i];
}

BcBarcodeLocation::BcBarcodeLocation(int32_t kind, const KbPolygon<int>& polygon)
    : BcBarcodeLocation(polygon.corners()) {
    kind_ = kind;
}

KbVector2<int> BcBarcodeLocation::getStartPoint() const {
    return rounded(midpoint(quadrilateral_[0], quadrilateral_[3]));
}

KbVector2<int> BcBarcodeLocation::getEndPoint() const {
    return rounded(midpoint(quadrilateral_[1], quadrilateral_[2]));
}

// Uses the unrounded midpoints, so the result can differ from the distance between getStartPoint
// and getEndPoint.
int BcBarcodeLocation::getLength() const {
    return kbRoundToInt(length(midpoint(quadrilateral_[1], quadrilateral_[2]) -
                             midpoint(quadrilateral_[0], quadrilateral_[3])));
}

int BcBarcodeLocation::getHeight() const {
    return kbRoundToInt(length(midpoint(quadrilateral_[3], quadrilateral_[2]) -
                             midpoint(quadrilateral_[0], quadrilateral_[1])));
}

KbVector2<int> BcBarcodeLocation::getSize() const { return {getLength(), getHeight()}; }

// Compares areas, not shapes: a location of 200 x 50 covers an image of 100 x 100.
bool BcBarcodeLocation::coversImage(KbVector2<int> imageSize) const {
    return int64_t(getLength()) * getHeight() >= int64_t(imageSize.x) * imageSize.y;
}

KbVector2<float> BcBarcodeLocation::getDirection() const {
    return unit(midpoint(quadrilateral_[1], quadrilateral_[2]) - midpoint(quadrilateral_[0], quadrilateral_[3]))
        .value_or(Vector{});
}

KbAngle BcBarcodeLocation::getAngle() const {
    const Vector d =
        midpoint(quadrilateral_[1], quadrilateral_[2]) - midpoint(quadrilateral_[0], quadrilateral_[3]);
    float angle = std::atan2(d.y, d.x);
    // atan2 yields -pi to pi; this folds -pi/2 to pi/2 and 0 to pi. Coinciding midpoints give 0
    // and so pi as well.
    if (angle <= 0.0f)
        angle += KbAngle::kPi;
    return KbAngle(angle, KbAngle::kRadians);
}

KbVector2<int> BcBarcodeLocation::getCenter() const {
    int64_t x = 0;
    int64_t y = 0;
    for (const Point& corner : quadrilateral_.corners()) {
        x += corner.x;
        y += corner.y;
    }
    const float scale = 1.0f / static_cast<float>(quadrilateral_.size());
    // Truncation, not rounding: a mean of 0.5 is 0.
    return {kbTruncateToInt(static_cast<float>(x) * scale), kbTruncateToInt(static_cast<float>(y) * scale)};
}

// Removes the part of the anchor-to-point vector that runs along the side and shifts both corners
// by the rest, so the side keeps its length. The direction must be a unit vector or zero. With
// corners (10, 0) and (10, 20), direction (0, -1) and point (4, 5), the offset is (-6, 0) and the
// corners become (4, 0) and (4, 20).
void BcBarcodeLocation::moveSide(size_t through, size_t other, KbVector2<int> point, KbVector2<float> direction) {
    const Point anchor = quadrilateral_[through];
    const float along = kbDot(between(anchor, point), direction);
    const Point offset = rounded(toFloat(point) - (toFloat(anchor) + direction * along));
    for (const size_t index : {through, other}) {
        Point& corner = quadrilateral_[index];
        corner = {saturate(int64_t{corner.x} + offset.x), saturate(int64_t{corner.y} + offset.y)};
    }
}

BcBarcodeLocation::SideDirections BcBarcodeLocation::setStartAndEnd(KbVector2<int> start, KbVector2<int> end) {
    // A half turn keeps the corners going round the same way. Without a reading direction the
    // product is 0 and the corners stay as they are.
    if (kbDot(getDirection(), between(start, end)) < 0.0f) {
        const KbQuadrilateral<int> old = quadrilateral_;
        quadrilateral_ = KbQuadrilateral<int>(old[2], old[3], old[0], old[1]);
    }
    const Vector reading = getDirection();
    // Stands in for a side whose two corners coincide: reading along (1, 0) gives (0, -1), which
    // points from corner 3 to corner 0 in an unrotated code.
    const Vector across{reading.y, -reading.x};
    const Vector startSide = unit(between(quadrilateral_[3], quadrilateral_[0])).value_or(across);
    moveSide(0, 3, start, startSide);
    const Vector endSide = unit(between(quadrilateral_[2], quadrilateral_[1])).value_or(across);
    moveSide(1, 2, end, endSide);
    return {startSide, endSide};
}

// From (10, 20) to (110, 20), a fraction of 0.25 gives d = (25, 0), so the ends become (-15, 20)
// and (135, 20). Truncation means that an extension of less than a pixel does nothing.
void BcBarcodeLocation::lengthen(float fraction) {
    const Point start = getStartPoint();
    const Point end = getEndPoint();
    const Point d{kbTruncateToInt(static_cast<float>(end.x - start.x) * fraction),
                  kbTruncateToInt(static_cast<float>(end.y - start.y) * fraction)};
    setStartAndEnd(start - d, end + d);
}

void BcBarcodeLocation::setTopAndBottom(KbVector2<int> top, KbVector2<int> bottom) {
    const std::optional<Vector> topSide = unit(between(quadrilateral_[0], quadrilateral_[1]));
    if (!topSide)
        return;
    moveSide(1, 0, top, *topSide);
    const std::optional<Vector> bottomSide = unit(between(quadrilateral_[3], quadrilateral_[2]));
    if (!bottomSide)
        return;
    moveSide(2, 3, bottom, *bottomSide);
}

void BcBarcodeLocation::setFromCenterLine(KbVector2<int> start, KbVector2<int> end, SideDirections directions,
                                          int32_t extent) {
    if (!isUnit(directions.start) || !isUnit(directions.end))
        return;
    // Half the extent goes to either side of the line, so 41 gives 20 steps each way. An extent
    // below 2 collapses both sides onto start and end.
    const int32_t steps = extent < 2 ? 0 : std::min(extent / 2, kMaxCornerSteps);
    quadrilateral_[0] = walk(start, directions.start, steps);
    quadrilateral_[3] = walk(start, directions.start * -1.0f, steps);
    quadrilateral_[1] = walk(end, directions.end, steps);
    quadrilateral_[2] = walk(end, directions.end * -1.0f, steps);
}

// One short side is enough to rebuild both: with a minimum of 20, sides of 80 and 10 both end up
// 10 pixel steps either way from their midpoints. The midpoints are passed by value, so
// overwriting the corners does not disturb them.
void BcBarcodeLocation::ensureMinimumHeight(SideDirections directions, int32_t minimumHeight) {
    const Point& c0 = quadrilateral_[0];
    const Point& c1 = quadrilateral_[1];
    const Point& c2 = quadrilateral_[2];
    const Point& c3 = quadrilateral_[3];
    if (sideLength(c0, c3) > minimumHeight && sideLength(c1, c2) > minimumHeight)
        return;
    setFromCenterLine(truncatedMidpoint(c0, c3), truncatedMidpoint(c1, c2), directions, minimumHeight);
}

// Mirrors the order instead of turning it: the top side stays on top, but the corners then go
// round the other way.
void BcBarcodeLocation::reverseDirection() {
    const KbQuadrilateral<int> old = quadrilateral_;
    quadrilateral_ = KbQuadrilateral<int>(old[1], old[0], old[3], old[2]);
}

// The old start side becomes the top side, so the code then reads from the old bottom to the old
// top, and length and height change places.
void BcBarcodeLocation::rotateCorners() {
    const KbQuadrilateral<int> old = quadrilateral_;
    quadrilateral_ = KbQuadrilateral<int>(old[3], old[0], old[1], old[2]);
}
