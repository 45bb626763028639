#pragma once

#include "BarcodeScanner/KVViewFinderBase.h"
#include "platform/Path.h"

// The viewfinder drawn as a rounded rectangle.
class KVViewFinder : public KVViewFinderBase {
public:
    void drawIndicatorInRect(korvane::platform::Canvas& canvas, const korvane::platform::Rect& rect) override;

    // The frame of the rectangle, moved by the offset, with its corners rounded.
    korvane::platform::Path viewFinderPath(const korvane::platform::Rect& rect, double offsetX, double offsetY) const;
    // A corner from p1 round p2 to p3, as one cubic curve.
    static void addArc(korvane::platform::Path& path, korvane::platform::Point p1, korvane::platform::Point p2,
                       korvane::platform::Point p3);

protected:
    friend class korvane::platform::View;
    KVViewFinder() = default;
};
