/*
 * Builds shapes as a list of move, line, curve and close elements and reduces them to straight
 * segments. Each drawing call appends to elements_, while start_ remembers where the current
 * subpath began, so that close() and whatever is drawn after it can return there. A non-empty list
 * begins with a move, and a line or curve drawn after a close gets a move of its own, so flatten()
 * can extend its last polyline without checking that there is one.
 */
#include "platform/Path.h"

#include <cmath>
#include <numbers>

namespace korvane::platform {

namespace {

// Halves the curve recursively and appends end points only, because the caller's list already ends
// with p0. The first half is handled before the second, so the points come out in drawing order.
void flattenCurve(Point p0, Point p1, Point p2, Point p3, double tolerance, int depth, std::vector<Point>& out) {
    // The control points' distance from the chord bounds the curve's.
    const double dx = p3.x - p0.x, dy = p3.y - p0.y;
    const double chord = std::hypot(dx, dy);
    auto offChord = [&](Point p) {
        // Perpendicular distance from the line through p0 and p3, or the distance from p0 when the
        // two coincide and give no direction. With p0 (0, 0), p3 (10, 0) and a control point (2,
        // 5) it is 50 / 10 = 5.
        return chord > 0 ? std::abs((p.x - p0.x) * dy - (p.y - p0.y) * dx) / chord : std::hypot(p.x - p0.x, p.y - p0.y);
    };
    // The depth limit ends the splitting even when the tolerance is never met, at no more than
    // 65536 segments per curve.
    if (depth >= 16 || std::max(offChord(p1), offChord(p2)) <= tolerance) {
        out.push_back(p3);
        return;
    }
    auto mid = [](Point a, Point b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const Point a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
    const Point ab = mid(a, b), bc = mid(b, c);
    const Point centre = mid(ab, bc);
    flattenCurve(p0, a, ab, centre, tolerance, depth + 1, out);
    flattenCurve(centre, bc, c, p3, tolerance, depth + 1, out);
}

} // namespace

Path Path::rect(const Rect& r) {
    Path path;
    path.moveTo({r.minX(), r.minY()});
    path.lineTo({r.maxX(), r.minY()});
    path.lineTo({r.maxX(), r.maxY()});
    path.lineTo({r.minX(), r.maxY()});
    path.close();
    return path;
}

Path Path::roundedRect(const Rect& r, double radius) {
    // A 100 by 40 rectangle with radius 30 gets 20, so the two arcs on each short side just meet.
    const double c = std::clamp(radius, 0.0, std::min(r.maxX() - r.minX(), r.maxY() - r.minY()) / 2);
    if (c == 0)
        return rect(r);
    constexpr double pi = std::numbers::pi;
    Path path;
    // From the second arc on, addArc first draws a line from the previous corner's end, which
    // gives three of the sides; close() gives the fourth.
    path.addArc({r.minX() + c, r.minY() + c}, c, pi, 1.5 * pi, true);
    path.addArc({r.maxX() - c, r.minY() + c}, c, 1.5 * pi, 2 * pi, true);
    path.addArc({r.maxX() - c, r.maxY() - c}, c, 0, 0.5 * pi, true);
    path.addArc({r.minX() + c, r.maxY() - c}, c, 0.5 * pi, pi, true);
    path.close();
    return path;
}

bool Path::hasCurrentPoint() const {
    return !elements_.empty();
}

void Path::continueAfterClose() {
    // A closed subpath leaves its start as the current point of the next one.
    if (!elements_.empty() && elements_.back().verb == Verb::close)
        elements_.push_back({Verb::move, {start_}});
}

void Path::moveTo(Point p) {
    elements_.push_back({Verb::move, {p}});
    start_ = p;
}

void Path::lineTo(Point p) {
    if (!hasCurrentPoint()) {
        moveTo(p);
        return;
    }
    continueAfterClose();
    elements_.push_back({Verb::line, {p}});
}

void Path::curveTo(Point control1, Point control2, Point end) {
    if (!hasCurrentPoint()) {
        moveTo(end);
        return;
    }
    continueAfterClose();
    elements_.push_back({Verb::curve, {control1, control2, end}});
}

void Path::addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise) {
    constexpr double twoPi = 2 * std::numbers::pi;
    // Going clockwise from 1.5 pi to 0 the sweep is -1.5 pi, and one added turn makes it 0.5 pi.
    double sweep = endAngle - startAngle;
    // Clockwise on the screen is the direction of growing angles when y points down.
    if (clockwise && sweep < 0)
        sweep += std::ceil(-sweep / twoPi) * twoPi;
    if (!clockwise && sweep > 0)
        sweep -= std::ceil(sweep / twoPi) * twoPi;
    auto at = [&](double angle) { return Point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)}; };
    const Point first = at(startAngle);
    if (hasCurrentPoint())
        lineTo(first);
    else
        moveTo(first);
    // Quarter circles or less per curve keep the cubic close to the circle.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    // The 1e-9 taken off above keeps rounding noise from giving an exact quarter a second piece,
    // and the minimum of 1 keeps this division off zero.
    const double step = sweep / pieces;
    // Length of the tangent handles, about 0.5523 of the radius for a quarter circle. It is
    // negative for a counterclockwise step, which points the handles the other way.
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < pieces; ++i) {
        const double a0 = startAngle + i * step, a1 = a0 + step;
        const Point p0 = at(a0), p3 = at(a1);
        const Point c1{p0.x - handle * std::sin(a0), p0.y + handle * std::cos(a0)};
        const Point c2{p3.x + handle * std::sin(a1), p3.y - handle * std::cos(a1)};
        curveTo(c1, c2, p3);
    }
}

void Path::close() {
    // The close element carries the start point, so bounds() can read points[0] whatever the verb.
    // Closing twice adds nothing.
    if (hasCurrentPoint() && elements_.back().verb != Verb::close)
        elements_.push_back({Verb::close, {start_}});
}

void Path::append(const Path& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    start_ = other.start_;
}

void Path::transform(const AffineTransform& transform) {
    for (Element& element : elements_)
        for (Point& point : element.points)
            point = transform.apply(point);
    // A later close(), or a line after one, reads start_, so it has to move with the elements.
    start_ = transform.apply(start_);
}

Rect Path::bounds() const {
    if (elements_.empty())
        return {};
    double minX = elements_[0].points[0].x, maxX = minX, minY = elements_[0].points[0].y, maxY = minY;
    for (const Element& element : elements_) {
        const int count = element.verb == Verb::curve ? 3 : 1;
        for (int i = 0; i < count; ++i) {
            minX = std::min(minX, element.points[i].x);
            maxX = std::max(maxX, element.points[i].x);
            minY = std::min(minY, element.points[i].y);
            maxY = std::max(maxY, element.points[i].y);
        }
    }
    return makeRect(minX, minY, maxX - minX, maxY - minY);
}

std::vector<Path::Polyline> Path::flatten(double tolerance) const {
    std::vector<Polyline> lines;
    for (const Element& element : elements_) {
        switch (element.verb) {
        case Verb::move:
            lines.push_back({{element.points[0]}, false});
            break;
        case Verb::line:
            lines.back().points.push_back(element.points[0]);
            break;
        case Verb::curve:
            // The curve's start is passed by value, so it survives the growth of the list it was
            // read from.
            flattenCurve(lines.back().points.back(), element.points[0], element.points[1], element.points[2],
                         tolerance, 0, lines.back().points);
            break;
        case Verb::close:
            lines.back().closed = true;
            lines.back().points.push_back(lines.back().points.front());
            break;
        }
    }
    return lines;
}

} // namespace korvane::platform
