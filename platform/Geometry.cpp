/*
 * Computes bounding rectangles and builds, chains and inverts affine transforms. applyToRect maps
 * the four corners and grows a box over them with unionRect, while then and inverted write out the
 * matrix products term by term. Nothing here keeps state.
 */
#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>

namespace korvane::platform {

Rect unionRect(const Rect& a, const Rect& b) {
    const double minX = std::min(a.minX(), b.minX());
    const double minY = std::min(a.minY(), b.minY());
    return makeRect(minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY);
}

Rect AffineTransform::applyToRect(const Rect& rect) const {
    const Point corners[] = {apply(Point{rect.minX(), rect.minY()}), apply(Point{rect.maxX(), rect.minY()}),
                             apply(Point{rect.maxX(), rect.maxY()}), apply(Point{rect.minX(), rect.maxY()})};
    // Starts at a mapped corner, not at a default Rect, whose origin (0, 0) would stay inside the
    // bounds.
    Rect bounds{corners[0], {}};
    for (const Point& corner : corners)
        bounds = unionRect(bounds, Rect{corner, {}});
    return bounds;
}

AffineTransform AffineTransform::rotation(double radians) {
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

// Order matters: scale(2, 2).then(translation(3, 0)) takes x = 1 to 5, the opposite order takes it
// to 8.
AffineTransform AffineTransform::then(const AffineTransform& o) const {
    return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
            c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::inverted() const {
    const double determinant = a * d - b * c;
    if (determinant == 0 || !std::isfinite(determinant))
        return {};
    return {d / determinant,  -b / determinant, -c / determinant, a / determinant,
            (c * ty - d * tx) / determinant, (b * tx - a * ty) / determinant};
}

} // namespace korvane::platform
