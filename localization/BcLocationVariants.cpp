/*
 * Builds lists of altered copies of one barcode location, turned about its centre or resized
 * around it, leaving the source unchanged. Both generators pass a lambda to one shared loop, which
 * settles small counts itself and drops null results, so a list can be shorter than the count
 * asked for.
 */
#include "localization/BcLocationVariants.h"

#include "engine/BcBarcodeLocation.h"

#include <cmath>

namespace {

// count variants made by `variant(index, steps)` for index 0 .. count - 1, steps being
// count - 1; one gives a copy. `variant` returns null for a variant to leave out.
template <typename MakeVariant>
std::vector<std::shared_ptr<BcBarcodeLocation>> spreadVariants(const BcBarcodeLocation& location, int count,
                                                               MakeVariant variant) {
    std::vector<std::shared_ptr<BcBarcodeLocation>> variants;
    if (count <= 0)
        return variants;
    // Handled apart because steps would be 0 here and the variants divide by it; the copy also
    // bypasses any test by which a variant returns null.
    if (count == 1) {
        variants.push_back(std::make_shared<BcBarcodeLocation>(location));
        return variants;
    }
    const float steps = static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i)
        if (auto made = variant(static_cast<float>(i), steps))
            variants.push_back(std::move(made));
    return variants;
}

// The index-th of steps + 1 values running evenly from -delta to +delta, rounded.
int spreadOffset(int delta, float index, float steps) {
    // Rounding comes before the shift by delta, so halves go up for a positive delta: delta 5 with
    // 4 steps gives -5, -2, 0, 3, 5.
    return static_cast<int>(std::round(static_cast<float>(delta) * 2.0f / steps * index)) - delta;
}

}  // namespace

std::vector<std::shared_ptr<BcBarcodeLocation>> generateRotatedLocations(const BcBarcodeLocation& location, int count,
                                                                         float maxAngle) {
    const float angle = location.getAngle().radians();
    return spreadVariants(location, count, [&](float index, float steps) {
        return std::make_shared<BcBarcodeLocation>(KbAngle(angle - maxAngle + index * (2.0f * maxAngle / steps)),
                                                   location.getCenter(), location.getSize(), location.kind());
    });
}

std::vector<std::shared_ptr<BcBarcodeLocation>> generateShiftedLocations(const BcBarcodeLocation& location,
                                                                         KbVector2<int> delta, int count) {
    const KbVector2<int> size = location.getSize();
    return spreadVariants(location, count, [&](float index, float steps) -> std::shared_ptr<BcBarcodeLocation> {
        // One index drives both sides, so they change together rather than in every combination:
        // delta (4, 2) with count 3 adds (-4, -2), (0, 0) and (4, 2).
        const int length = size.x + spreadOffset(delta.x, index, steps);
        const int height = size.y + spreadOffset(delta.y, index, steps);
        if (length <= 2 || height <= 2)
            return nullptr;
        return std::make_shared<BcBarcodeLocation>(location.getAngle(), location.getCenter(),
                                                   KbVector2<int>{length, height}, location.kind());
    });
}
