#include "readers/multiline/BcStackedRowDirection.h"

#include "base/KbIImage.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this share of aligned gradient energy the edges point every way (noise, text).
constexpr double kMinCoherence = 0.2;

} // namespace

std::optional<KbVector2<float>> stackedRowDirection(const KbIImage& image, const KbRectangle<int>& area) {
    const int x0 = std::max(1, area.x);
    const int y0 = std::max(1, area.y);
    const int x1 = std::min(image.width() - 1, area.x + area.width);
    const int y1 = std::min(image.height() - 1, area.y + area.height);
    double cos2 = 0.0;
    double sin2 = 0.0;
    double energy = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double gx = double(image.getPixel(x + 1, y)) - double(image.getPixel(x - 1, y));
            const double gy = double(image.getPixel(x, y + 1)) - double(image.getPixel(x, y - 1));
            cos2 += gx * gx - gy * gy;
            sin2 += 2.0 * gx * gy;
            energy += gx * gx + gy * gy;
        }
    }
    const double aligned = std::hypot(cos2, sin2);
    if (energy <= 0.0 || aligned < kMinCoherence * energy)
        return std::nullopt;
    const double angle = std::atan2(sin2, cos2) / 2.0;
    return KbVector2<float>{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}
