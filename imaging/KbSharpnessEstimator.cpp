/*
 * Measures sharpness on a private gray copy of the region, which is smoothed, equalised and then
 * filtered in two ways. Gradient magnitudes and Laplacian responses each go into a 256-bin
 * histogram, from which a percentile is read and compared with its threshold. A step that fails
 * ends the measurement with a default Result, whose valid is false.
 */
#include "imaging/KbSharpnessEstimator.h"

#include "base/KbConvertImage.h"
#include "base/KbImageGray32F.h"
#include "base/KbImageGray8U.h"
#include "base/KbMatrixMN.h"
#include "base/KbSubImage.h"
#include "imaging/KbComputeGradients.h"
#include "imaging/KbFilterGaussian.h"
#include "imaging/KbFilterImage.h"
#include "imaging/KbNormalizeImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

using Histogram = std::array<int64_t, 256>;

constexpr float kPercentile = 0.95f;

// The edges are summed in 64 bits so that a large position plus size cannot overflow. Only a
// region with both sides 0 is refused for emptiness.
bool fits(const KbIImage& image, const KbRectangle<int>& region) {
    const int64_t right = int64_t{region.x} + region.width;
    const int64_t bottom = int64_t{region.y} + region.height;
    return region.x >= 0 && region.y >= 0 && region.width >= 0 && region.height >= 0 && right <= image.width() &&
           bottom <= image.height() && (region.width != 0 || region.height != 0);
}

// The smallest bin whose cumulative count reaches the target; 0 when none does.
template <typename Target>
int percentileBin(const Histogram& histogram, Target target) {
    // With 10000 pixels and a target of 9500, a count of 9400 up to bin 20 and 9600 up to bin 21
    // gives 21. A target of 0 is met at bin 0.
    int64_t cumulative = 0;
    for (size_t bin = 0; bin < histogram.size(); ++bin) {
        cumulative += histogram[bin];
        if (static_cast<Target>(cumulative) >= target)
            return static_cast<int>(bin);
    }
    return 0;
}

Histogram gradientHistogram(const KbImageGray8U& vertical, const KbImageGray8U& horizontal) {
    Histogram histogram{};
    for (int y = 0; y < vertical.height(); ++y)
        for (int x = 0; x < vertical.width(); ++x) {
            const int a = vertical.getPixel(x, y);
            const int b = horizontal.getPixel(x, y);
            // Lengths are rounded down, so differences of 3 and 4 count in bin 5; anything above
            // 255 shares the last bin.
            const int magnitude = static_cast<int>(std::floor(std::sqrt(static_cast<double>(a * a + b * b))));
            ++histogram[std::min(255, magnitude)];
        }
    return histogram;
}

// Negative responses count in bin 0.
Histogram laplacianHistogram(const KbImageGray32F& laplacian) {
    Histogram histogram{};
    for (int y = 0; y < laplacian.height(); ++y)
        for (int x = 0; x < laplacian.width(); ++x) {
            const int response = static_cast<int>(laplacian.getValue(x, y));
            ++histogram[std::clamp(response, 0, 255)];
        }
    return histogram;
}

KbMatrixMN<float, 3, 3> laplacianKernel() {
    KbMatrixMN<float, 3, 3> kernel;
    // The neighbours' weights cancel the centre's on a flat area. A pixel of 10 among neighbours
    // of 20 gives 80 - 40 = 40; a pixel brighter than its neighbours responds negatively.
    kernel(0, 1) = kernel(1, 0) = kernel(1, 2) = kernel(2, 1) = 1.0f;
    kernel(1, 1) = -4.0f;
    return kernel;
}

} // namespace

KbSharpnessEstimator::Result KbSharpnessEstimator::isSharp(const std::shared_ptr<KbIImage>& image,
                                                           const KbRectangle<int>& region) const {
    if (!image || !fits(*image, region))
        return {};
    const int width = region.width;
    const int height = region.height;

    const KbSubImage view(image, region);
    KbImageGray8U gray(width, height);
    if (!KbConvertImage(&view, &gray).run())
        return {};

    // Smoothing comes before equalisation, which would otherwise stretch the contrast of fine
    // noise as well. Both work in place on the copy.
    KbFilterGaussian smoothing(5, 5, KbBorderMode::Clamp, 1.0f, 1.0f);
    smoothing.setImages(&gray, &gray);
    if (!smoothing.run())
        return {};
    if (!KbNormalizeImage(&gray, &gray, KbNormalizeImage::HistogramEqualisation).run())
        return {};

    KbImageGray8U vertical(width, height);
    KbImageGray8U horizontal(width, height);
    if (!KbComputeGradients(&gray, &vertical, &horizontal).run())
        return {};
    const float gradientTarget = static_cast<float>(width) * (static_cast<float>(height) * kPercentile);
    const int gradient = percentileBin(gradientHistogram(vertical, horizontal), gradientTarget);

    const KbMatrixMN<float, 3, 3> kernel = laplacianKernel();
    KbImageGray32F laplacian(width, height);
    if (!KbFilterImage(&gray, &laplacian, &kernel, KbBorderMode::Clamp).run())
        return {};
    // This target is cut to a whole number, unlike the gradient's: for a 10 x 3 region 28 pixels
    // suffice here, while 28.5 makes the gradient need 29.
    const auto laplacianTarget =
        static_cast<int64_t>(static_cast<float>(int64_t{width} * height) * kPercentile);
    const int laplacianValue = percentileBin(laplacianHistogram(laplacian), laplacianTarget);

    // Percentiles are at least 0, so a threshold of 0 or less makes every measured region sharp.
    // The Laplacian value affects only this decision and is not returned.
    const bool sharp = gradient >= gradientThreshold_ || laplacianValue >= laplacianThreshold_;
    return {sharp, gradient, true};
}
