/*
 * Builds a chain of shrinking gray images in two steps: configure allocates the levels and derives
 * the blur kernel from the scale, then build fills them. Each level is made from the one before
 * it, so they must be filled in ascending order.
 */
#include "imaging/KbImagePyramid.h"

#include "imaging/KbGaussianBlurByBoxes.h"
#include "imaging/KbResizeImage.h"

#include <cmath>

namespace {
constexpr int kBlurPasses = 3;
}  // namespace

KbVector2<int> KbImagePyramid::levelSize(KbVector2<int> size, int index) const {
    // Sizes come from the base, so rounding does not add up: 100 x 80 at scale 0.5 gives 50 x 40,
    // then 25 x 20.
    const double factor = std::pow(static_cast<double>(scale_), index + 1);
    return {static_cast<int>(std::lround(static_cast<float>(size.x * factor))),
            static_cast<int>(std::lround(static_cast<float>(size.y * factor)))};
}

bool KbImagePyramid::configure(KbVector2<int> size, int levelCount, float scale) {
    if (size.x == baseWidth_ && size.y == baseHeight_ && levelCount == levelCount_ && scale == scale_)
        return true;
    baseWidth_ = size.x;
    baseHeight_ = size.y;
    levelCount_ = levelCount;
    scale_ = scale;
    levels_.clear();
    for (int i = 0; i < levelCount; ++i) {
        const KbVector2<int> levelDimensions = levelSize(size, i);
        if (levelDimensions.x <= 0 || levelDimensions.y <= 0)
            return false;
        levels_.emplace_back(levelDimensions);
    }
    int k = static_cast<int>(std::lround(2.0f / scale));
    // Forcing k even makes the kernel side odd. Scale 0.5 gives k = 4, side 5 and sigma 1.1.
    k -= k % 2;
    kernelSize_ = k + 1;
    sigma_ = (k * 0.5f - 1.0f) * 0.3f + 0.8f;
    return true;
}

void KbImagePyramid::buildLevel(const KbIImage& base, int index) {
    const KbIImage& source = index == 0 ? base : levels_[index - 1];
    // Blurring into a temporary leaves the source level unchanged.
    KbImageGray8U blurred(source.width(), source.height());
    kbGaussianBlurByBoxes(source, kernelSize_, blurred, kBlurPasses);
    KbResizeImage(&blurred, &levels_[index], KbResizeImage::Bilinear).run();
}

bool KbImagePyramid::build(const KbIImage& base) {
    for (int i = 0; i < static_cast<int>(levels_.size()); ++i)
        buildLevel(base, i);
    return true;
}
