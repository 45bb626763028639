/*
 * Converts the front end's double-precision geometry field by field, to and from the platform's
 * types and one way to the engine's.
 */
#include "BarcodeScanner/KBSGeometry.h"

#include "korvane/kv_common.h"
#include "platform/Geometry.h"

korvane::platform::Rect KBSRectToPlatformRect(const KBSRect& rect) {
    return korvane::platform::makeRect(rect.x, rect.y, rect.width, rect.height);
}

KBSRect KBSRectFromPlatformRect(const korvane::platform::Rect& rect) {
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

korvane::platform::Point KBSPointToPlatformPoint(const KBSPoint& point) {
    return {point.x, point.y};
}

KBSPoint KBSPointFromPlatformPoint(const korvane::platform::Point& point) {
    return {point.x, point.y};
}

// Narrowing to float rounds: 0.1 becomes the nearest float, so an engine rectangle need not
// compare equal to its source.
KvRectangleF KBSRectToKvRect(const KBSRect& rect) {
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height)};
}

KvPointF KBSPointToKvPoint(const KBSPoint& point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}
