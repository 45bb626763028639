/*
 * Converts relative scan areas into pixel rectangles and into quadrilaterals whose corner order
 * carries the reading direction. The float helpers clamp and narrow an area before it is scaled;
 * pixel() then does the scaling for both shapes, so they truncate alike.
 */
#include "engine/BcScanArea.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcScannerSettingsTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();

// NaN is tested first because std::clamp would return it unchanged, and converting it to int later
// is undefined.
float unitValue(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// trunc(size * relative) within 0 .. limit.
int pixel(float relative, int size, int limit) {
    const float scaled = std::trunc(static_cast<float>(size) * unitValue(relative));
    // The limit can be -1 for an empty frame; raising it to 0 keeps the bounds of std::clamp in
    // order.
    return std::clamp(static_cast<int>(scaled), 0, std::max(limit, 0));
}

bool readsVertically(int32_t direction) {
    switch (static_cast<BcCodeDirection>(direction)) {
    case BcCodeDirection::topToBottom:
    case BcCodeDirection::bottomToTop:
    case BcCodeDirection::vertical:
        return true;
    default:
        return false;
    }
}

// Corners c0 = (x, y), c1 = (x, y + h), c2 = (x + w, y + h), c3 = (x + w, y) in the
// order that makes the location read in the hinted direction (start side 0/3).
std::array<int, 4> cornerOrder(int32_t direction) {
    // Left to right is the default order 0, 3, 2, 1: top left, top right, bottom right, bottom
    // left, with the left edge between the first and last point as start side.
    switch (static_cast<BcCodeDirection>(direction)) {
    case BcCodeDirection::rightToLeft:
        return {2, 1, 0, 3};
    case BcCodeDirection::topToBottom:
        return {3, 2, 1, 0};
    case BcCodeDirection::bottomToTop:
    case BcCodeDirection::vertical:
        return {1, 0, 3, 2};
    default:
        return {0, 3, 2, 1};
    }
}

}  // namespace

bool isRestrictedArea(const KbRectangle<float>& area) {
    return area.x > kEpsilon || area.y > kEpsilon || area.width < 0.9999999f || area.height < 0.9999999f;
}

KbRectangle<float> clampArea(KbRectangle<float> area) {
    for (float* value : {&area.x, &area.y, &area.width, &area.height})
        *value = unitValue(*value);
    return kbClampNormalizedRect(area);
}

KbRectangle<float> narrowed1dArea(KbRectangle<float> area, int32_t direction) {
    constexpr float kMaxExtent = 1.0f / 1.2f;
    if (readsVertically(direction)) {
        if (area.height > kMaxExtent) {
            // Moving by half of what is cut keeps the centre: a full height of 1 becomes about
            // 0.833, starting at about 0.083.
            area.y += (area.height - kMaxExtent) / 2.0f;
            area.height = kMaxExtent;
        }
    } else if (area.width > kMaxExtent) {
        area.x += (area.width - kMaxExtent) / 2.0f;
        area.width = kMaxExtent;
    }
    return area;
}

KbRectangle<int> areaInPixels(const KbRectangle<float>& area, int width, int height) {
    KbRectangle<int> pixels{pixel(area.x, width, width), pixel(area.y, height, height), pixel(area.width, width, width),
                            pixel(area.height, height, height)};
    // Position and size are scaled separately, so their sum can pass the edge: x 0.5 and width
    // 0.75 of 100 pixels give 50 and 75, and the width is cut to 50.
    pixels.width = std::min(pixels.width, width - pixels.x);
    pixels.height = std::min(pixels.height, height - pixels.y);
    return pixels;
}

BcBarcodeLocation scanAreaLocation(const KbRectangle<float>& area, int32_t direction, int width, int height) {
    const float x = unitValue(area.x);
    const float y = unitValue(area.y);
    const float w = unitValue(area.width);
    const float h = unitValue(area.height);
    const std::array<KbVector2<float>, 4> corners = {{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}};
    const std::array<int, 4> order = cornerOrder(direction);
    std::vector<KbVector2<int>> points;
    // The limit is the last pixel, so a relative 1 in a width of 640 gives 639; a sum x + w above
    // 1 ends there too.
    for (const int index : order)
        points.push_back({pixel(corners[index].x, width, width - 1), pixel(corners[index].y, height, height - 1)});
    return BcBarcodeLocation(points);
}

void clipToImage(BcBarcodeLocation& location, int width, int height) {
    // Corners are clamped one by one, so a quadrilateral reaching outside can change its shape:
    // (-5, 700) in a 640 x 480 frame becomes (0, 479).
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<int> corner = location.corner(i);
        location.setCorner(i, {std::clamp(corner.x, 0, std::max(width - 1, 0)),
                               std::clamp(corner.y, 0, std::max(height - 1, 0))});
    }
}
