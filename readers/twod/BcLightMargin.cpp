#include "readers/twod/BcLightMargin.h"

#include "base/KbGrayPixels.h"
#include "base/KbLightLevel.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The light level of the region's pixels: the paper's, not a glint's.
uint8_t lightLevel(const KbGrayPixels& pixels, const KbRectangle<int>& region) {
    std::array<std::size_t, 256> counts{};
    for (int y = region.y; y < region.y + region.height; ++y)
        for (int x = region.x; x < region.x + region.width; ++x)
            ++counts[pixels(x, y)];
    return kbLightLevel(counts, std::size_t(region.width) * std::size_t(region.height));
}

} // namespace

bool bcRegionWantsLightMargin(const KbRectangle<int>& region, KbVector2<int> imageSize) {
    constexpr int largestSide = 512;
    if (region.width > largestSide || region.height > largestSide)
        return false;
    return region.x <= 0 || region.y <= 0 || region.x + region.width >= imageSize.x ||
           region.y + region.height >= imageSize.y;
}

int bcLightMarginFor(const KbRectangle<int>& region) {
    // Finders look for a few modules of light beyond a finder pattern of seven: a quarter of the
    // side gives that to every symbol of up to about 28 modules that fills the region.
    constexpr int smallest = 8;
    return std::max(smallest, std::max(region.width, region.height) / 4);
}

void bcRegionWithLightMargin(const KbIImage& image, const KbRectangle<int>& region, int margin,
                             std::unique_ptr<KbImageGray8U>& out) {
    const KbGrayPixels pixels(image);
    const int width = region.width + 2 * margin;
    const int height = region.height + 2 * margin;
    if (!out || out->width() != width || out->height() != height)
        out = std::make_unique<KbImageGray8U>(width, height);
    std::memset(out->data(), lightLevel(pixels, region), size_t(out->stride()) * size_t(height));
    for (int y = 0; y < region.height; ++y) {
        unsigned char* row = kbGrayRow(*out, y + margin) + margin;
        for (int x = 0; x < region.width; ++x)
            row[x] = pixels(region.x + x, region.y + y);
    }
}
