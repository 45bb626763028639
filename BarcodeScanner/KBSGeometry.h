#pragma once

#include <cmath>
#include <limits>

// The front end's geometry in double precision: relative view or image coordinates
// for areas and hot spots, image pixels for code locations.

struct KBSPoint {
    double x = 0;
    double y = 0;

    bool operator==(const KBSPoint&) const = default;
};

struct KBSSize {
    double width = 0;
    double height = 0;

    bool operator==(const KBSSize&) const = default;
};

struct KBSRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const KBSRect&) const = default;

    // The rectangle that stands for "no rectangle"; a reader leaves it in place when
    // a dictionary has no entry.
    static KBSRect null() {
        const double infinity = std::numeric_limits<double>::infinity();
        return {infinity, infinity, 0, 0};
    }
    bool isNull() const { return std::isinf(x) || std::isinf(y); }
    bool isEmpty() const { return isNull() || width == 0 || height == 0; }

    double minX() const { return std::fmin(x, x + width); }
    double maxX() const { return std::fmax(x, x + width); }
    double minY() const { return std::fmin(y, y + height); }
    double maxY() const { return std::fmax(y, y + height); }
};

constexpr KBSRect kKBSUnitRect{0, 0, 1, 1};

// A code's four corners in image pixels.
struct KBSQuadrilateral {
    KBSPoint topLeft;
    KBSPoint topRight;
    KBSPoint bottomRight;
    KBSPoint bottomLeft;

    bool operator==(const KBSQuadrilateral&) const = default;
};

// The platform's drawing geometry, for transforms and view points.
namespace korvane::platform {
struct Point;
struct Rect;
} // namespace korvane::platform
korvane::platform::Rect KBSRectToPlatformRect(const KBSRect& rect);
KBSRect KBSRectFromPlatformRect(const korvane::platform::Rect& rect);
korvane::platform::Point KBSPointToPlatformPoint(const KBSPoint& point);
KBSPoint KBSPointFromPlatformPoint(const korvane::platform::Point& point);

// The engine's rectangles and points are single precision.
struct KvRectangleF;
struct KvPointF;
KvRectangleF KBSRectToKvRect(const KBSRect& rect);
KvPointF KBSPointToKvPoint(const KBSPoint& point);
