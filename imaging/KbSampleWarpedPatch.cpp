/*
 * Fills a window of a bit matrix by mapping each destination pixel centre into the source and
 * copying the bit found there.
 */
#include "imaging/KbSampleWarpedPatch.h"

#include <cmath>

bool kbSampleWarpedPatch(const KbWarpWindow& window, const KbBitMatrix& source, int width, int height,
                         const KbHomography& homography, KbBitMatrix& destination) {
    // The corner is checked first, so the unsigned subtractions cannot wrap. With a destination 10
    // wide and x = 8, a width of 3 exceeds the remaining 2 and fails.
    if (width < 0 || height < 0 || window.x > uint64_t(destination.width) ||
        window.y > uint64_t(destination.height) || uint64_t(width) > destination.width - window.x ||
        uint64_t(height) > destination.height - window.y)
        return false;
    const int left = static_cast<int>(window.x);
    const int top = static_cast<int>(window.y);
    for (int r = top; r < top + height; ++r) {
        for (int c = left; c < left + width; ++c) {
            KbVector2<float> point{static_cast<float>(c) + 0.5f, static_cast<float>(r) + 0.5f};
            homography.mapPoint(point);
            if (!std::isfinite(point.x) || !std::isfinite(point.y))
                return false;
            // Compared before truncation, because -0.3 would truncate to 0 and pass for an inside
            // point.
            const bool inside = point.x >= 0 && point.y >= 0 && point.x < static_cast<float>(source.width) &&
                                point.y < static_cast<float>(source.height);
            if (!inside && window.strict)
                return false;
            if (inside && source.get(static_cast<int>(point.x), static_cast<int>(point.y)))
                destination.set(c, r);
            else
                destination.unset(c, r);
        }
    }
    return true;
}
