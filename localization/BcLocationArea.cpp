/*
 * Uses the shoelace formula: the cross products of neighbouring corners sum to twice the signed
 * area, so a 4 by 3 rectangle gives 24, then 12.
 */
#include "localization/BcLocationArea.h"

#include "engine/BcBarcodeLocation.h"

#include <cmath>

float bcLocationArea(const BcBarcodeLocation& location) {
    float twice = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<int>& a = location.corner(i);
        const KbVector2<int>& b = location.corner((i + 1) % 4);
        twice += static_cast<float>(a.x) * static_cast<float>(b.y) - static_cast<float>(b.x) * static_cast<float>(a.y);
    }
    return std::abs(twice) / 2.0f;
}
