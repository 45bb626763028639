#include "localization/BcLocationVariants.h"

#include "engine/BcBarcodeLocation.h"

#include <cmath>

std::vector<std::shared_ptr<BcBarcodeLocation>> generateRotatedLocations(const BcBarcodeLocation& location, int count,
                                                                         float maxAngle) {
    std::vector<std::shared_ptr<BcBarcodeLocation>> variants;
    if (count <= 0)
        return variants;
    if (count == 1) {
        variants.push_back(std::make_shared<BcBarcodeLocation>(location));
        return variants;
    }
    const float angle = location.getAngle().radians();
    const float step = 2.0f * maxAngle / static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i)
        variants.push_back(std::make_shared<BcBarcodeLocation>(KbAngle(angle - maxAngle + static_cast<float>(i) * step),
                                                               location.getCenter(), location.getSize(),
                                                               location.kind()));
    return variants;
}

std::vector<std::shared_ptr<BcBarcodeLocation>> generateShiftedLocations(const BcBarcodeLocation& location,
                                                                         KbVector2<int> delta, int count) {
    std::vector<std::shared_ptr<BcBarcodeLocation>> variants;
    if (count <= 0)
        return variants;
    if (count == 1) {
        variants.push_back(std::make_shared<BcBarcodeLocation>(location));
        return variants;
    }
    const KbVector2<int> size = location.getSize();
    const float steps = static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i) {
        const float index = static_cast<float>(i);
        const int length =
            size.x + static_cast<int>(std::round(static_cast<float>(delta.x) * 2.0f / steps * index)) - delta.x;
        const int height =
            size.y + static_cast<int>(std::round(index * (static_cast<float>(delta.y) * 2.0f / steps))) - delta.y;
        if (length <= 2 || height <= 2)
            continue;
        variants.push_back(std::make_shared<BcBarcodeLocation>(location.getAngle(), location.getCenter(),
                                                               KbVector2<int>{length, height}, location.kind()));
    }
    return variants;
}
