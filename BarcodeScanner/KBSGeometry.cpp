#include "BarcodeScanner/KBSGeometry.h"

#include "korvane/kv_common.h"

KvRectangleF KBSRectToKvRect(const KBSRect& rect) {
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
            static_cast<float>(rect.height)};
}

KvPointF KBSPointToKvPoint(const KBSPoint& point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}
