#include "readers/twod/BcReadRegion.h"

#include "base/KbPixelMath.h"

#include <algorithm>
#include <cstdint>

namespace {

// Below this localization score a location is read in its bounding box as it is.
constexpr float scoredLocation = 1.1920929e-7f;

// Corners far outside any image are held where box sizes cannot overflow; the region
// is clamped to the image afterwards anyway.
constexpr int farOutside = 1 << 28;

KbRectangle<int> boundingBox(const BcBarcodeLocation& location) {
    auto held = [](int value) { return std::clamp(value, -farOutside, farOutside); };
    int minX = held(location.corner(0).x), maxX = minX, minY = held(location.corner(0).y), maxY = minY;
    for (size_t i = 1; i < 4; ++i) {
        minX = std::min(minX, held(location.corner(i).x));
        maxX = std::max(maxX, held(location.corner(i).x));
        minY = std::min(minY, held(location.corner(i).y));
        maxY = std::max(maxY, held(location.corner(i).y));
    }
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// A tenth of the code's length more at each end, for the quiet zones.
BcBarcodeLocation lengthened(const BcBarcodeLocation& location) {
    BcBarcodeLocation copy(location);
    copy.lengthen(0.1f);
    return copy;
}

} // namespace

BcReadRegion bcComputeReadRegion(KbVector2<int> imageSize, const BcBarcodeLocation& location, float enlargement) {
    const int w = imageSize.x;
    const int h = imageSize.y;
    const bool oneDimensional = location.kind() == BcBarcodeLocation::kKind1d;
    BcReadRegion region;
    KbRectangle<int>& r = region.rect;
    if (location.coversImage(imageSize)) {
        const KbVector2<int> centre = location.getCenter();
        const int side = std::min(w, h);
        r = h > w ? KbRectangle<int>{0, std::clamp(centre.y - w / 2, 0, h - w), side, side}
                  : KbRectangle<int>{std::clamp(centre.x - h / 2, 0, w - h), 0, side, side};
    } else if (oneDimensional) {
        r = boundingBox(lengthened(location));
    } else {
        r = boundingBox(location);
        if (location.score() >= scoredLocation) {
            const float grow = enlargement - 1.0f;
            r.x -= kbTruncateToInt(float(kbTruncateToInt(float(r.width) * grow)) * 0.5f);
            r.y -= kbTruncateToInt(float(kbTruncateToInt(float(r.height) * grow)) * 0.5f);
            r.width = kbTruncateToInt(float(r.width) * enlargement);
            r.height = kbTruncateToInt(float(r.height) * enlargement);
        }
    }
    r.x = std::clamp(r.x, 0, std::max(w - 1, 0));
    r.y = std::clamp(r.y, 0, std::max(h - 1, 0));
    r.width = std::clamp(r.width, 0, w - r.x);
    r.height = std::clamp(r.height, 0, h - r.y);
    return region;
}
