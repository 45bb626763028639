/*
 * Turns one region of a grey image into a pool of binarized matrices, each from a different mix of
 * scale, high-pass window, contrast measure, smoothing and threshold. The mode picks the mix, and
 * the pool is sized from it before any picture is seen. Both a mode from 1 to 3 and a region size
 * must be set before prepare, which copies the region, builds the pyramid and sends the full-size
 * copy and then each smaller level through the same passes. Every pass ends in appendBitMatrix,
 * which fills the next slot through the shared poolIndex_, so the order of the passes decides
 * which slot holds which result.
 */
#include "readers/twod/datamatrix/BcDirectPartMarkingStage.h"

#include "base/KbConvertImage.h"
#include "base/KbGrayImageOperations.h"
#include "base/KbPixelMath.h"
#include "imaging/KbBoxFilter.h"
#include "imaging/KbGaussianBlurByBoxes.h"
#include "imaging/KbLocalContrast.h"
#include "imaging/KbThresholdImageOtsu.h"

#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<KbImageGray8U> blankLike(const KbIImage& image) {
    return std::make_unique<KbImageGray8U>(image.width(), image.height());
}

} // namespace

// A mode outside 1 to 3 gets the plain defaults. In modes 1 and 2 colorInverted adds the light
// pass; mode 3 ignores it and works on squared deviation as well.
BcDirectPartMarkingParameters BcDirectPartMarkingParameters::forMode(int mode, bool colorInverted) {
    BcDirectPartMarkingParameters p;
    if (mode < 1 || mode > 3)
        return p;
    p.boxesPerBlur = 1;
    p.darkPass = true;
    p.secondWindowPass = true;
    p.otsuPass = true;
    p.plainPass = true;
    p.crossBoxFactor = 0.5f;
    switch (mode) {
    case 1:
        p.largeWindow = 105;
        p.smallWindow = 17;
        p.binarizeWindow = 5;
        p.pyramidScale = 0.5f;
        p.pyramidLevels = 1;
        p.postBlurKernel = 7.0f;
        p.thresholdFactors = {0.9f, 1.2f};
        p.lightPass = colorInverted;
        p.crossBoxPass = true;
        p.postBlurPass = true;
        break;
    case 2:
        p.largeWindow = 25;
        p.smallWindow = 11;
        p.binarizeWindow = 7;
        p.pyramidScale = 0.5f;
        p.pyramidLevels = 0;
        p.postBlurKernel = 5.0f;
        p.thresholdFactors = {1.2f, 1.1f, 0.9f, 0.8f};
        p.lightPass = colorInverted;
        break;
    default:
        p.largeWindow = 15;
        p.deviationKernels = {3};
        p.smallWindow = 7;
        p.binarizeWindow = 7;
        p.pyramidScale = 0.7f;
        p.pyramidLevels = 2;
        p.postBlurKernel = 9.0f;
        p.thresholdFactors = {1.2f, 1.4f, 0.8f};
        p.localScaleEpsilon = 50.0f;
        p.localScaleWindow = 115;
        p.postBlurPass = true;
        p.deviationPass = true;
        p.localScalePass = true;
        break;
    }
    return p;
}

// Must mirror the passes in processLevel and below: a pass added there without a factor here runs
// out of slots, and its last matrices are dropped. With crossBoxPass and lightPass off, mode 3
// gives 3 levels * 4 thresholds * 2 windows * 1 * 2 blur states * 2 scalings * 2 measures = 192.
int BcDirectPartMarkingParameters::poolSize() const {
    return (pyramidLevels + 1) * (1 + int(thresholdFactors.size())) * (1 + int(secondWindowPass)) *
           (int(otsuPass) + int(crossBoxPass)) * (1 + int(postBlurPass)) * (int(plainPass) + int(localScalePass)) *
           (int(darkPass) + int(lightPass) + int(deviationPass) * int(deviationKernels.size()));
}

void BcDirectPartMarkingStage::configure(int mode, bool colorInvertedEnabled) {
    if (mode == mode_ && colorInvertedEnabled == parameters_.lightPass)
        return;
    mode_ = mode;
    parameters_ = BcDirectPartMarkingParameters::forMode(mode, colorInvertedEnabled);
    if (mode < 1 || mode > 3)
        return;
    // An unsupported mode returns before this and leaves the old pool in place; prepare refuses by
    // mode_, not by the pool alone.
    pool_ = std::vector<zxing::BitMatrix>(size_t(parameters_.poolSize()));
}

void BcDirectPartMarkingStage::setRegionSize(int width, int height) {
    regionSize_ = {width, height};
    workingSize_ = {width, height};
    pyramid_.configure(workingSize_, parameters_.pyramidLevels, parameters_.pyramidScale);
}

// Only the region's corner is used; its extent comes from setRegionSize. The bounds are tested by
// subtraction, so an image smaller than the working size gives a negative limit and is refused
// even at corner 0.
bool BcDirectPartMarkingStage::prepare(const KbIImage& image, const KbRectangle<int>& region) {
    if (mode_ < 1 || mode_ > 3 || pool_.empty())
        return false;
    if (workingSize_.x < 1 || workingSize_.y < 1)
        return false;
    // The region is copied unchecked: one reaching past the image would read outside it.
    if (region.x < 0 || region.y < 0 || region.x > image.width() - workingSize_.x ||
        region.y > image.height() - workingSize_.y)
        return false;
    if (!working_ || working_->width() != workingSize_.x || working_->height() != workingSize_.y)
        working_ = std::make_unique<KbImageGray8U>(workingSize_.x, workingSize_.y);
    KbConvertImage::extractGrayRegion(image, {region.x, region.y, workingSize_.x, workingSize_.y}, *working_);
    // Re-configure: an earlier region may have left the pyramid with other sizes.
    pyramid_.configure(workingSize_, parameters_.pyramidLevels, parameters_.pyramidScale);
    pyramid_.build(*working_);
    poolIndex_ = 0;
    processLevel(*working_);
    // A region too small for every level has fewer levels; only those that exist are read.
    const int levels = std::min<int>(parameters_.pyramidLevels, int(pyramid_.levels().size()));
    for (int i = 0; i < levels; ++i)
        processLevel(pyramid_.levels()[size_t(i)]);
    // Slots that this run did not reach would still hold matrices of an earlier region, so they
    // are emptied. Levels are processed in order, so a missing level leaves its gap at the end.
    for (size_t i = size_t(poolIndex_); i < pool_.size(); ++i)
        pool_[i].resize(0, 0);
    return true;
}

void BcDirectPartMarkingStage::processLevel(const KbIImage& level) {
    const BcDirectPartMarkingParameters& p = parameters_;
    auto highPass = [&](int window, std::shared_ptr<KbIImage>& out, int& zeroLevel) {
        kbHighPassByBoxBlur(level, window, p.boxesPerBlur, out, zeroLevel);
    };
    if (p.plainPass) {
        std::shared_ptr<KbIImage> h1;
        int t1 = 0;
        highPass(p.largeWindow, h1, t1);
        binarizeRamps(*h1, t1);
        // With neither ramp pass on, binarizeRamps would append nothing, so the second blur is
        // spared.
        if (p.secondWindowPass && (p.darkPass || p.lightPass)) {
            std::shared_ptr<KbIImage> h2;
            int t2 = 0;
            highPass(p.smallWindow, h2, t2);
            binarizeRamps(*h2, t2);
        }
        if (p.deviationPass) {
            for (const int k : p.deviationKernels)
                binarizeDeviation(*h1, t1, k);
            if (p.secondWindowPass) {
                std::shared_ptr<KbIImage> h2;
                int t2 = 0;
                highPass(p.smallWindow, h2, t2);
                for (const int k : p.deviationKernels)
                    binarizeDeviation(*h2, t2, k);
            }
        }
    }
    if (p.localScalePass) {
        // Each branch makes its own high-pass image because normalizeLocalScale overwrites it and
        // moves its zero level; the ramps and deviations after it must both use the changed pair.
        auto branch = [&](int window) {
            std::shared_ptr<KbIImage> h;
            int t = 0;
            highPass(window, h, t);
            normalizeLocalScale(*h, t);
            binarizeRamps(*h, t);
            if (p.deviationPass)
                for (const int k : p.deviationKernels)
                    binarizeDeviation(*h, t, k);
        };
        branch(p.largeWindow);
        if (p.secondWindowPass && (p.darkPass || p.lightPass || p.deviationPass))
            branch(p.smallWindow);
    }
}

void BcDirectPartMarkingStage::binarizeRamps(const KbIImage& highPass, int zeroLevel) {
    auto pass = [&](bool below) {
        auto ramp = blankLike(highPass);
        if (below)
            kbRampBelow(highPass, zeroLevel, *ramp);
        else
            kbRampAbove(highPass, zeroLevel, *ramp);
        // The sharp ramp has to be binarized first, since the blur below writes over it.
        binarizeWithThresholds(*ramp);
        if (parameters_.postBlurPass) {
            kbGaussianBlurByBoxes(*ramp, int(parameters_.postBlurKernel), *ramp, parameters_.boxesPerBlur);
            binarizeWithThresholds(*ramp);
        }
    };
    if (parameters_.darkPass)
        pass(true);
    if (parameters_.lightPass)
        pass(false);
}

// Each image yields one matrix at Otsu's threshold and one per factor: a threshold of 100 with
// factors 0.9 and 1.2 gives 100, 90 and 120. A product above 255 is not clamped and leaves an
// empty matrix, as no 8-bit pixel reaches it.
void BcDirectPartMarkingStage::binarizeWithThresholds(const KbIImage& ramp) {
    auto thresholds = [&](const KbIImage& image) {
        const int t = int(KbThresholdImageOtsu::computeThreshold(image));
        appendBitMatrix(image, t);
        for (const float factor : parameters_.thresholdFactors)
            appendBitMatrix(image, kbRoundToInt(factor * float(t)));
    };
    if (parameters_.otsuPass)
        thresholds(ramp);
    if (parameters_.crossBoxPass) {
        const int w = parameters_.binarizeWindow;
        // The short side of the box is kept odd and at least 1: 4 becomes 3, and 0 becomes 1.
        int s = std::max(kbRoundToInt(float(w) * parameters_.crossBoxFactor), 1);
        if (s % 2 == 0)
            --s;
        auto across = blankLike(ramp);
        auto down = blankLike(ramp);
        // The same box is applied in both orientations and the two results averaged, so neither
        // direction is favoured. The average replaces the first of them.
        kbBoxFilter(ramp, w, s, *across);
        kbBoxFilter(ramp, s, w, *down);
        kbAverageImages(*across, *down, *across);
        thresholds(*across);
    }
}

// Squaring drops the sign, so pixels darker and lighter than the zero level count alike and one
// pass serves both polarities. The contrast is stretched before thresholding, and the optional
// second blur works on the stretched image.
void BcDirectPartMarkingStage::binarizeDeviation(const KbIImage& highPass, int zeroLevel, int kernel) {
    auto deviation = blankLike(highPass);
    kbSquaredDeviation(highPass, zeroLevel, *deviation);
    kbGaussianBlurByBoxes(*deviation, kernel, *deviation, parameters_.boxesPerBlur);
    kbStretchContrast(*deviation, *deviation);
    binarizeWithThresholds(*deviation);
    if (parameters_.postBlurPass) {
        kbGaussianBlurByBoxes(*deviation, int(parameters_.postBlurKernel), *deviation, parameters_.boxesPerBlur);
        binarizeWithThresholds(*deviation);
    }
}

// Divides the high-pass image in place by a blurred map of its own squared deviation. The zero
// level changes with it, so the caller's value is replaced; using the old one afterwards would
// split dark from light at the wrong grey.
void BcDirectPartMarkingStage::normalizeLocalScale(KbIImage& highPass, int& zeroLevel) {
    auto scale = blankLike(highPass);
    kbSquaredDeviation(highPass, zeroLevel, *scale);
    kbGaussianBlurByBoxes(*scale, parameters_.localScaleWindow, *scale, parameters_.boxesPerBlur);
    kbStretchContrast(*scale, *scale);
    int newZero = 0;
    kbDivideByLocalScale(highPass, zeroLevel, *scale, highPass, newZero, parameters_.localScaleEpsilon);
    zeroLevel = newZero;
}

// A full pool drops the matrix silently instead of writing past the end. Pixels equal to the
// threshold are set, so a threshold of 0 sets the whole matrix.
void BcDirectPartMarkingStage::appendBitMatrix(const KbIImage& image, int threshold) {
    if (poolIndex_ >= int(pool_.size()))
        return;
    zxing::BitMatrix& matrix = pool_[size_t(poolIndex_++)];
    if (matrix.getWidth() != image.width() || matrix.getHeight() != image.height())
        matrix.resize(image.width(), image.height());
    // Matrices are reused between runs and the loop only sets bits, so old ones must be cleared
    // even when the size is unchanged.
    matrix.clear();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.getPixel(x, y) >= threshold)
                matrix.set(x, y);
}
