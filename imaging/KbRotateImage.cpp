/*
 * Turns an image by walking the source pixels and writing each one to its computed place in a
 * newly allocated result, either as an intensity or as a colour with alpha. One mapping serves
 * both result kinds.
 */
#include "imaging/KbRotateImage.h"

#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "base/KbGrayPixels.h"

#include <cstdint>

namespace {

constexpr uint8_t kGrayResult = 3;
constexpr uint8_t kRgbResult = 1;

}  // namespace

bool kbRotateImage(uint8_t kindCode, int angle, const KbIImage& source, std::shared_ptr<KbIImage>& result) {
    // The 64-bit sum cannot overflow for an angle near the int limit. -90 gives 270 and 450 gives
    // 90, but -450 gives -90, which matches no case and copies.
    const int64_t turn = (int64_t{angle} + 360) % 360;
    const int w = source.width();
    const int h = source.height();
    const bool sideways = turn == 90 || turn == 270;
    const int resultWidth = sideways ? h : w;
    const int resultHeight = sideways ? w : h;
    // Where source pixel (x, y) lands.
    const auto target = [&](int x, int y) -> KbVector2<int> {
        switch (turn) {
        // In a source 4 wide and 3 high, the top right pixel (3, 0) lands on (0, 0) of the 3 x 4
        // result.
        case 90:
            return {y, w - 1 - x};
        case 180:
            return {w - 1 - x, h - 1 - y};
        case 270:
            return {h - 1 - y, x};
        default:
            return {x, y};
        }
    };
    if (kindCode == kGrayResult) {
        auto gray = std::make_shared<KbImageGray8U>(resultWidth, resultHeight);
        const KbGrayPixels in(source);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const KbVector2<int> to = target(x, y);
                gray->setPixel(to.x, to.y, in(x, y));
            }
        // Assigned only after the loops, so a source owned by result stays alive while it is read.
        result = gray;
        return true;
    }
    auto colour = std::make_shared<KbImageRGB8U>(resultWidth, resultHeight,
                                                 kindCode == kRgbResult ? KbImageType::RGB8U : KbImageType::RGBA8U);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r, g, b, a;
            source.getRGB(x, y, r, g, b, a);
            const KbVector2<int> to = target(x, y);
            colour->setRGB(to.x, to.y, r, g, b, a);
        }
    result = colour;
    return true;
}
