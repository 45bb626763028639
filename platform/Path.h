#pragma once

#include "platform/Geometry.h"

#include <vector>

namespace korvane::platform {

// A shape of lines and cubic curves in subpaths, with the width it is stroked at.
class Path {
public:
    enum class Verb { move, line, curve, close };
    struct Element {
        Verb verb;
        // move and line: points[0]; curve: two control points, then the end.
        Point points[3];
    };
    // A subpath as straight segments; closed ones end where they began.
    struct Polyline {
        std::vector<Point> points;
        bool closed = false;
    };

    static Path rect(const Rect& rect);
    // A rectangle whose corners are quarter circles of the radius (limited to half the
    // shorter side).
    static Path roundedRect(const Rect& rect, double radius);

    void moveTo(Point p);
    // Without a current point a line or curve starts a subpath at its end instead;
    // after close() it continues from the closed subpath's start.
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    // An arc of a circle from the start to the end angle (radians, y down, so
    // positive angles turn clockwise on the screen), joined by a line from the
    // current point when there is one.
    void addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void append(const Path& other);
    void transform(const AffineTransform& transform);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The smallest rectangle around every point, control points included.
    Rect bounds() const;
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }

    // Curves split until they stray less than the tolerance from their chords.
    std::vector<Polyline> flatten(double tolerance = 0.1) const;

private:
    bool hasCurrentPoint() const;
    void continueAfterClose();

    std::vector<Element> elements_;
    Point start_;
    double lineWidth_ = 1;
};

} // namespace korvane::platform
