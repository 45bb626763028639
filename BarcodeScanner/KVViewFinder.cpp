/*
 * Draws the view finder as a rounded rectangle, stroked twice with the same colour and line width:
 * first slightly shifted, then in place on top. viewFinderPath builds both outlines, and addArc
 * rounds their corners.
 */
#include "BarcodeScanner/KVViewFinder.h"

#include "platform/Canvas.h"

#include <algorithm>

using korvane::platform::Path;
using korvane::platform::Point;
using korvane::platform::Rect;

namespace {

// The share of a corner's legs that its curve's control points lie along.
constexpr double kArcControl = double(0.5522285f);
constexpr double kShadowOffset = 0.5;

Point towards(Point from, Point to, double share) {
    return {from.x + share * (to.x - from.x), from.y + share * (to.y - from.y)};
}

} // namespace

void KVViewFinder::drawIndicatorInRect(korvane::platform::Canvas& canvas, const Rect& rect) {
    canvas.setStrokeColor(defaultColor().value_or(korvane::platform::Color::white()));
    canvas.setLineWidth(lineWidth());
    canvas.strokePath(viewFinderPath(rect, kShadowOffset, kShadowOffset));
    canvas.strokePath(viewFinderPath(rect, 0, 0));
}

Path KVViewFinder::viewFinderPath(const Rect& rect, double offsetX, double offsetY) const {
    // Limits the radius to half the shorter side, so that opposite corners cannot overlap. In a
    // 100 by 20 rectangle a radius of 15 becomes 10, and the straight parts of the left and right
    // sides shrink to nothing.
    const double c = std::min(std::min(cornerRadius(), rect.size.height / 2), rect.size.width / 2);
    const double left = rect.origin.x + offsetX, right = rect.origin.x + rect.size.width + offsetX;
    const double top = rect.origin.y + offsetY, bottom = rect.origin.y + rect.size.height + offsetY;
    Path path;
    path.setLineWidth(lineWidth());
    path.moveTo({right - c, bottom});
    path.lineTo({left + c, bottom});
    addArc(path, {left + c, bottom}, {left, bottom}, {left, bottom - c});
    path.lineTo({left, top + c});
    addArc(path, {left, top + c}, {left, top}, {left + c, top});
    path.lineTo({right - c, top});
    addArc(path, {right - c, top}, {right, top}, {right, top + c});
    path.lineTo({right, bottom - c});
    // Ends where the path began, so close adds no visible line.
    addArc(path, {right, bottom - c}, {right, bottom}, {right - c, bottom});
    path.close();
    return path;
}

// Rounds the corner p2 from p1 to p3 with one cubic curve close to a quarter circle. With legs of
// 10, each control point lies about 5.5 from its end towards p2.
void KVViewFinder::addArc(Path& path, Point p1, Point p2, Point p3) {
    path.curveTo(towards(p1, p2, kArcControl), towards(p3, p2, kArcControl), p3);
}
