#include "localization/BcBarcodeLocalizationHog.h"

#include "base/KbConvertImage.h"
#include "base/KbSubImage.h"
#include "engine/BcBarcodeLocation.h"
#include "gpu/KbComputeGradientAnglesGl.h"
#include "gpu/KbHogGlPipeline.h"
#include "gpu/KbMaxFilterGl.h"
#include "gpu/KbUploadGrayGl.h"
#include "imaging/KbAggregateHog.h"
#include "imaging/KbComputeGradientAngles.h"
#include "imaging/KbComputeGradients.h"
#include "imaging/KbComputeGradientsOptimal.h"
#include "imaging/KbExtractHOGLight.h"
#include "imaging/KbReduceGradientsByMaximum.h"
#include "imaging/KbResizeImage.h"
#include "localization/BcFourStateCodeFinder.h"
#include "localization/BcGpuHogReadback.h"
#include "localization/BcLocationArea.h"
#include "localization/BcLocationAxisRefiner.h"
#include "localization/BcLocalizationDebugImages.h"
#include "localization/BcSmallCodeLocations.h"
#include "platform/PlatformLog.h"

#include <algorithm>
#include <cmath>

namespace {

// The GPU pass works on a quarter of the search area.
constexpr float kGpuScale = 0.25f;
// Two full-resolution differences across a working pixel's rows and columns meet a
// bar edge of the finest codes read, at a quarter of the cost of all of them.
constexpr int kReductionSamplesAcross = 2;
// Small-code locations per frame: where one stands out, it is the strongest cell or the
// next, and each more is read in vain on texture.
constexpr size_t kMaxSmallCodeLocations = 2;

// Copies of the locations, which the roads' lists then refit and turn each on their own.
BcBarcodeLocalizationHog::Locations copiesOf(const BcBarcodeLocalizationHog::Locations& locations) {
    BcBarcodeLocalizationHog::Locations copies;
    copies.reserve(locations.size());
    for (const std::shared_ptr<BcBarcodeLocation>& location : locations)
        copies.push_back(std::make_shared<BcBarcodeLocation>(*location));
    return copies;
}

// A level list is usable when it is not empty and every entry is a positive
// multiple of the one before.
bool isLevelList(const std::vector<uint16_t>& levels) {
    if (levels.empty() || levels[0] == 0)
        return false;
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i] < levels[i - 1] || levels[i] % levels[i - 1] != 0)
            return false;
    return true;
}

}  // namespace

struct BcBarcodeLocalizationHog::CpuStages {
    std::shared_ptr<KbImageGray8S> gradientY;
    std::shared_ptr<KbImageGray8S> gradientX;
    // The downscaled search image whose differences the subsampled road takes.
    std::shared_ptr<KbImageGray8U> workingImage;
    BcHogProbabilityImages probabilityImages;
    BcExtractLocationCandidates extractor1d;
    BcExtractLocationCandidates extractor2d;
};

// The GL side of the HOG pass: the context, the filters on it and the buffers
// the results are read back through. Without a context the filters stay null.
struct BcBarcodeLocalizationHog::GpuStages {
    std::shared_ptr<KbOpenGlesContext> context;
    std::unique_ptr<KbUploadGrayGl> upload;
    std::unique_ptr<KbComputeGradientAnglesGl> gradientAnglesFilter;
    std::unique_ptr<KbMaxFilterGl> maxFilter;
    std::unique_ptr<KbHogGlPipeline> hogPipeline;
    std::unique_ptr<KbImageGray8U> grayCopy;
    std::vector<unsigned char> hogBytes;
    std::vector<unsigned char> gradientBytes;

    GpuStages(const std::vector<uint16_t>& levels, uint16_t bins) : context(KbOpenGlesContext::create()) {
        if (!context)
            return;
        upload = std::make_unique<KbUploadGrayGl>(context);
        gradientAnglesFilter = std::make_unique<KbComputeGradientAnglesGl>(context);
        maxFilter = std::make_unique<KbMaxFilterGl>(context);
        hogPipeline = std::make_unique<KbHogGlPipeline>(context, levels, bins);
    }

    ~GpuStages() {
        if (!context)
            return;
        // The GL names belong to this context; with another one current they would
        // delete that one's objects. Where it cannot be made current the names go
        // with the context itself.
        if (!context->makeCurrent())
            context->releaseCurrent();
        hogPipeline.reset();
        maxFilter.reset();
        gradientAnglesFilter.reset();
        upload.reset();
    }
    GpuStages(const GpuStages&) = delete;
    GpuStages& operator=(const GpuStages&) = delete;
};

BcBarcodeLocalizationHog::BcBarcodeLocalizationHog() = default;
BcBarcodeLocalizationHog::~BcBarcodeLocalizationHog() = default;

void BcBarcodeLocalizationHog::dropStages() {
    gpuStages_.reset();
    cpuStages_.reset();
}

void BcBarcodeLocalizationHog::setHighQualityGradients(bool enabled) {
    if (enabled == highQualityGradients_)
        return;
    highQualityGradients_ = enabled;
    dropStages();
}

void BcBarcodeLocalizationHog::setSvm2dBlockClassification(bool enabled) {
    if (enabled == svm2dBlockClassification_)
        return;
    svm2dBlockClassification_ = enabled;
    dropStages();
}

void BcBarcodeLocalizationHog::setLocalizationLevels(std::vector<uint16_t> levels) {
    // A list that no grid pyramid can follow keeps the levels in use.
    if (levels == cellSizes_ || !isLevelList(levels))
        return;
    cellSizes_ = std::move(levels);
    dropStages();
}

void BcBarcodeLocalizationHog::releaseResources() {
    dropStages();
    gradients_ = KbDescriptorGradient();
}

bool BcBarcodeLocalizationHog::hasValidInput() const {
    if (!image_)
        return false;
    const KbRectangle<int>& a = area_;
    if (a.x == 0 && a.y == 0 && a.width == 0 && a.height == 0)
        return true;
    const int w = image_->width();
    const int h = image_->height();
    return a.x >= 0 && a.x <= w && a.x + a.width >= 0 && a.x + a.width <= w && a.y >= 0 && a.y <= h &&
           a.y + a.height >= 0 && a.y + a.height <= h;
}

bool BcBarcodeLocalizationHog::hasValidParameters() const {
    if (!result_ || !image_)
        return false;
    for (const std::shared_ptr<BcBarcodeLocation>& location : result_->locations)
        if (static_cast<unsigned>(location->getAngle().degrees()) > 180 || bcLocationArea(*location) <= 0.0f)
            return false;
    return true;
}

void BcBarcodeLocalizationHog::ensureCpuStages() {
    if (cpuStages_)
        return;
    cpuStages_ = std::make_unique<CpuStages>();
    const int longer = std::max(searchArea_.width, searchArea_.height);
    if (gpuEnabled_)
        scale_ = kGpuScale;
    else
        scale_ = static_cast<uint32_t>(longer) < preScalingMaxSize_
                     ? 1.0f
                     : static_cast<float>(preScalingMaxSize_) / static_cast<float>(longer);
    CpuStages& stages = *cpuStages_;
    stages.extractor1d.initializeDefault1dSettings();
    stages.extractor2d.initializeDefault2dSettings();
    BcHogProbabilityImages& probability = stages.probabilityImages;
    probability.setMinMagnitude(gpuEnabled_ ? 2.0f : 3.0f);
    probability.setMinPeakProbability(minPeakProbability_);
    probability.setStrengthRamp(strengthRampLow_, strengthRampHigh_);
    probability.setOrientationTolerance(maxOrientationBinDistance_);
    probability.setSvmBlockClassification(svm2dBlockClassification_);
    stages.extractor2d.padCandidates = svm2dBlockClassification_;
    for (BcExtractLocationCandidates* extractor : {&stages.extractor1d, &stages.extractor2d}) {
        extractor->cellSizes = cellSizes_;
        extractor->maxOrientationBinDistance = static_cast<uint64_t>(maxOrientationBinDistance_);
        extractor->inverseScale = 1.0f / scale_;
        extractor->searchArea = searchArea_;
    }
    stages.extractor1d.minMeanProbability = gpuEnabled_ ? 51 : 63;
    stages.extractor2d.minMeanProbability = gpuEnabled_ ? 12 : 63;
}

bool BcBarcodeLocalizationHog::computeHogDescriptors(const std::shared_ptr<KbIImage>& searchImage,
                                                     std::vector<KbDescriptorHog>& grids) {
    const int width = static_cast<int>(static_cast<float>(searchImage->width()) * scale_);
    const int height = static_cast<int>(static_cast<float>(searchImage->height()) * scale_);
    // A working image without a single whole cell holds no code: no grids, and no failure.
    grids.clear();
    if (width <= cellSizes_[0] || height <= cellSizes_[0])
        return true;
    // Levels the GPU passes cannot follow (cells of 1 pixel, a level repeated) take
    // the CPU pass without giving the GPU up.
    if (gpuPassApplies()) {
        const bool computed = computeHogGpu(searchImage, grids) && KbGlFilter::checkError() == GL_NO_ERROR;
        // Frames may come from another thread next time, which can only take the
        // context once this one has let it go.
        if (gpuStages_->context)
            gpuStages_->context->releaseCurrent();
        if (computed)
            return true;
        gpuFailed_ = true;
        gpuStages_.reset();
        korvane::platform::platformLog("Localization: the GPU pass failed; the CPU pass runs from now on");
    }
    return computeHogCpu(*searchImage, GradientRoad::Subsampled, grids);
}

bool BcBarcodeLocalizationHog::gpuPassApplies() const {
    return gpuEnabled_ && scale_ == kGpuScale && !gpuFailed_ && KbHogGlPipeline::followsLevels(cellSizes_);
}

bool BcBarcodeLocalizationHog::computeHogGpu(const std::shared_ptr<KbIImage>& searchImage,
                                             std::vector<KbDescriptorHog>& grids) {
    if (!gpuStages_)
        gpuStages_ = std::make_unique<GpuStages>(cellSizes_, orientationBins_);
    GpuStages& gpu = *gpuStages_;
    if (!gpu.context || !gpu.context->makeCurrent())
        return false;
    const KbIImage* gray = searchImage.get();
    if (searchImage->stride() != searchImage->width() || !searchImage->isGray()) {
        if (!gpu.grayCopy || gpu.grayCopy->width() != searchImage->width() ||
            gpu.grayCopy->height() != searchImage->height())
            gpu.grayCopy = std::make_unique<KbImageGray8U>(searchImage->width(), searchImage->height());
        if (!KbConvertImage(searchImage.get(), gpu.grayCopy.get()).run())
            return false;
        gray = gpu.grayCopy.get();
    }
    gpu.upload->setInput(gray);
    gpu.upload->run();
    if (!gpu.upload->output())
        return false;
    const std::shared_ptr<KbFramebuffer> angles = gpu.gradientAnglesFilter->apply(*gpu.upload->output());
    if (!angles)
        return false;
    const std::shared_ptr<KbFramebuffer> reduced = gpu.maxFilter->apply(*angles);
    if (!reduced)
        return false;
    std::vector<std::shared_ptr<KbFramebufferHog>> framebuffers;
    if (!gpu.hogPipeline->run(*reduced, framebuffers))
        return false;
    readFramebufferBytes(gpu.gradientBytes, *reduced, gradients_);
    grids.resize(framebuffers.size());
    for (size_t i = 0; i < framebuffers.size(); ++i)
        unpackFramebufferHog(gpu.hogBytes, *framebuffers[i], grids[i]);
    return true;
}

bool BcBarcodeLocalizationHog::computeHogCpu(const KbIImage& searchImage, GradientRoad road,
                                             std::vector<KbDescriptorHog>& grids) {
    CpuStages& stages = *cpuStages_;
    const int width = static_cast<int>(static_cast<float>(searchImage.width()) * scale_);
    const int height = static_cast<int>(static_cast<float>(searchImage.height()) * scale_);
    grids.clear();
    // The stages are dropped whenever the frame size, search area or scale changes, so images made
    // once keep fitting.
    if (!stages.gradientY) {
        stages.gradientY = std::make_shared<KbImageGray8S>(width, height);
        stages.gradientX = std::make_shared<KbImageGray8S>(width, height);
    }
    if (!computeGradientsCpu(searchImage, road) ||
        !KbComputeGradientAngles(stages.gradientY, stages.gradientX, &gradients_).run())
        return false;
    grids.resize(cellSizes_.size());
    if (!KbExtractHOGLight(&gradients_, orientationBins_, cellSizes_[0], &grids[0], 1).run())
        return false;
    for (size_t i = 1; i < cellSizes_.size(); ++i)
        if (!KbAggregateHog(cellSizes_[i] / cellSizes_[i - 1]).aggregate(grids[i - 1], grids[i]))
            return false;
    return true;
}

bool BcBarcodeLocalizationHog::computeGradientsCpu(const KbIImage& searchImage, GradientRoad road) {
    CpuStages& stages = *cpuStages_;
    if (road == GradientRoad::Reduced)
        return KbReduceGradientsByMaximum(&searchImage, stages.gradientY.get(), stages.gradientX.get(),
                                          kReductionSamplesAcross)
            .run();
    if (!stages.workingImage)
        stages.workingImage = std::make_shared<KbImageGray8U>(stages.gradientY->width(), stages.gradientY->height());
    if (!KbResizeImage(&searchImage, stages.workingImage.get(), KbResizeImage::NearestRounded).run())
        return false;
    if (highQualityGradients_)
        return KbComputeGradientsOptimal(stages.workingImage.get(), stages.gradientY.get(), stages.gradientX.get())
            .run();
    return KbComputeGradients(stages.workingImage.get(), stages.gradientY.get(), stages.gradientX.get()).run();
}

void BcBarcodeLocalizationHog::extractLevels(const std::vector<KbDescriptorHog>& grids, Locations& found1d,
                                             Locations& found2d, Locations& spanned2d) {
    CpuStages& stages = *cpuStages_;
    const KbVector2<int> finest{static_cast<int>(grids[0].cellsX), static_cast<int>(grids[0].cellsY)};
    if (localize1d_)
        stages.extractor1d.setInput(&gradients_, finest, &found1d);
    if (localize2d_)
        stages.extractor2d.setInput(&gradients_, finest, &found2d, &spanned2d);
    stages.probabilityImages.setDescriptors(&grids);

    for (int level = static_cast<int>(grids.size()) - 1; level >= 0; --level) {
        currentLevel_ = level;
        const KbDescriptorHog& grid = grids[static_cast<size_t>(level)];
        cellSizeInInput_ = (1.0f / scale_) * static_cast<float>(cellSizes_[static_cast<size_t>(level)]);
        stages.probabilityImages.setLevel(level);
        stages.probabilityImages.run();
        const BcHogLevelImages images = stages.probabilityImages.levelImages();
        // A level without a 1D-like cell skips only its own 1D extraction: its 2D
        // cells and what coarser levels found are kept.
        if (localize1d_ && stages.probabilityImages.valid()) {
            stages.extractor1d.setLevel(static_cast<uint8_t>(level), grid, *images.probability1d,
                                        *images.orientation1d, *images.candidates1d, *images.strength);
            stages.extractor1d.run();
        }
        if (localize2d_) {
            stages.extractor2d.setLevel(static_cast<uint8_t>(level), grid, *images.probability2d,
                                        *images.orientation2d, *images.candidates2d, *images.strength);
            stages.extractor2d.run();
        }
        filter1dCandidates(found1d);
        filter2dCandidates(found2d);
        filter2dCandidates(spanned2d);
        mergeCandidates(found1d);
        mergeCandidates(found2d);
    }
}

bool BcBarcodeLocalizationHog::run() {
    result_ = std::make_shared<BcBarcodeLocalizationResult>();
    if (!localize1d_ && !localize2d_)
        return true;
    if (!image_ || !hasValidInput())
        return false;
    const KbVector2<int> frameSize{image_->width(), image_->height()};
    if (frameSize != lastImageSize_ || areaChanged_) {
        const bool whole = area_.x == 0 && area_.y == 0 && area_.width == 0 && area_.height == 0;
        searchArea_ = whole ? KbRectangle<int>{0, 0, frameSize.x, frameSize.y} : area_;
        lastImageSize_ = frameSize;
        areaChanged_ = false;
        dropStages();
    }
    ensureCpuStages();
    CpuStages& stages = *cpuStages_;
    stages.probabilityImages.setKinds(localize1d_, localize2d_);

    std::shared_ptr<KbIImage> searchImage = image_;
    if (searchArea_.width != frameSize.x || searchArea_.height != frameSize.y)
        searchImage = std::make_shared<KbSubImage>(image_, searchArea_);
    stages.extractor1d.imageRect = image_->rect();
    stages.extractor2d.imageRect = image_->rect();

    std::vector<KbDescriptorHog> grids;
    if (!computeHogDescriptors(searchImage, grids))
        return false;
    if (grids.empty())
        return true;

    Locations found1d;
    Locations found2d;
    Locations spanned2d;
    extractLevels(grids, found1d, found2d, spanned2d);
    // A subsampled copy aliases modules narrower than a working pixel into stripes of
    // another direction; the strongest differences within each working pixel keep them.
    // Where both roads found a code, the reduced road's location stands.
    if (highQualityGradients_ || gpuPassApplies()) {
        finishCandidates(found1d, found2d, {});
    } else {
        Locations reduced1d;
        Locations reduced2d;
        Locations reducedSpanned2d;
        // On a working grid of the search image's own pixels each working pixel holds one
        // difference, the one the subsampled road took: the reduced road would find again what
        // that road found, at the cost of the whole pass, on every picture under the scaling size.
        if (scale_ == 1.0f) {
            reduced1d = copiesOf(found1d);
            reduced2d = copiesOf(found2d);
            reducedSpanned2d = copiesOf(spanned2d);
        } else {
            if (!computeHogCpu(*searchImage, GradientRoad::Reduced, grids))
                return false;
            extractLevels(grids, reduced1d, reduced2d, reducedSpanned2d);
        }
        finishCandidates(reduced1d, reduced2d, {});
        finishCandidates(found1d, found2d, reduced1d);
        appendApart(reduced1d, found1d);
        appendApart(reduced2d, found2d);
        found1d = std::move(reduced1d);
        found2d = std::move(reduced2d);
        capCandidates(found1d);
        // The reduced road's spanned locations stand over the subsampled road's, as its others do.
        reducedSpanned2d.insert(reducedSpanned2d.end(), spanned2d.begin(), spanned2d.end());
        spanned2d = std::move(reducedSpanned2d);
    }
    // Small-code locations keep apart from the others only; spanned ones give way to them as well.
    if (localize2d_ && localizeSmall2d_)
        addSmallCodeLocations(found2d);
    addGridSpanned(found2d, spanned2d);
    if (localizeFourState_) {
        const Locations fourState = bcFindFourStateCodes(*image_, searchArea_);
        found1d.insert(found1d.end(), fourState.begin(), fourState.end());
    }
    result_->locations = std::move(found1d);
    result_->locations.insert(result_->locations.end(), found2d.begin(), found2d.end());
    return true;
}

BcDebugImages BcBarcodeLocalizationHog::debugImages() const {
    if (!cpuStages_)
        return {};
    const CpuStages& stages = *cpuStages_;
    BcDebugImages images = stages.probabilityImages.debugImages(searchArea_, lastImageSize_);
    const int levels = static_cast<int>(cellSizes_.size());
    const auto addClaims = [&](const char* name, const BcExtractLocationCandidates& extractor) {
        if (extractor.claimImage())
            images[name] =
                placeDebugImage(*colorizeClaimImage(*extractor.claimImage(), levels), searchArea_, lastImageSize_);
    };
    addClaims("debug_already_processed", stages.extractor1d);
    addClaims("debug_already_processed_2d", stages.extractor2d);
    return images;
}

void BcBarcodeLocalizationHog::finishCandidates(Locations& found1d, Locations& found2d, const Locations& standing) const {
    mergeCandidates(found1d);
    capCandidates(found1d);
    if (relativePolarityFilter_)
        filterByRelativePolarityChanges(found1d);
    // The working image blurs a code's angle and ends; the frame shows both. A candidate over
    // a standing location gives way to it unrefitted: the refit only lengthens it.
    const BcLocationAxisRefiner axisRefiner(*image_, searchArea_);
    for (const std::shared_ptr<BcBarcodeLocation>& location : found1d)
        if (std::none_of(standing.begin(), standing.end(), [&location](const std::shared_ptr<BcBarcodeLocation>& kept) {
                return polygonsOverlap(*kept, *location);
            }))
            axisRefiner.refine(*location);
    // Refits can grow candidates found apart into one another, as a code and its
    // add-on across their gap: one location then reads both.
    mergeCandidates(found1d);
    for (const std::shared_ptr<BcBarcodeLocation>& location : found2d)
        if (location->getHeight() > location->getLength())
            location->rotateCorners();
}

void BcBarcodeLocalizationHog::addSmallCodeLocations(Locations& found2d) const {
    // The finest level's cells as the last road left them: where there were two, the reduced
    // road's, whose gradients keep modules narrower than a working pixel.
    const BcHogLevelImages finest = cpuStages_->probabilityImages.levelImages();
    const Locations small =
        bcSmallCodeLocations({*finest.mask2d, *finest.probability2d, *finest.strength, {searchArea_.x, searchArea_.y},
                              static_cast<float>(cellSizes_[0]) / scale_},
                             found2d, kMaxSmallCodeLocations);
    found2d.insert(found2d.end(), small.begin(), small.end());
}

void BcBarcodeLocalizationHog::addGridSpanned(Locations& found2d, Locations& spanned2d) {
    // Each seed of a small region spans it alike; the merge keeps one of them.
    mergeCandidates(spanned2d);
    for (const std::shared_ptr<BcBarcodeLocation>& location : spanned2d)
        if (location->getHeight() > location->getLength())
            location->rotateCorners();
    appendApart(found2d, spanned2d);
}

void BcBarcodeLocalizationHog::capCandidates(Locations& found1d) const {
    if (found1d.size() > static_cast<size_t>(std::max(0, max1dCandidates_)))
        found1d.resize(static_cast<size_t>(std::max(0, max1dCandidates_)));
}

void BcBarcodeLocalizationHog::appendApart(Locations& kept, const Locations& added) {
    const size_t before = kept.size();
    for (const std::shared_ptr<BcBarcodeLocation>& candidate : added)
        if (std::none_of(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(before),
                         [&candidate](const std::shared_ptr<BcBarcodeLocation>& location) {
                             return polygonsOverlap(*location, *candidate);
                         }))
            kept.push_back(candidate);
}

void BcBarcodeLocalizationHog::filter1dCandidates(Locations& locations) const {
    const int minLength = static_cast<int>(min1dLength_);
    std::erase_if(locations, [minLength](const std::shared_ptr<BcBarcodeLocation>& location) {
        return location->getLength() < minLength || location->getHeight() < minLength / 5;
    });
}

void BcBarcodeLocalizationHog::filter2dCandidates(Locations& locations) const {
    const float minArea = static_cast<float>(min2dAreaFactor_) * cellSizeInInput_;
    std::erase_if(locations,
                  [minArea](const std::shared_ptr<BcBarcodeLocation>& location) { return bcLocationArea(*location) < minArea; });
}

bool BcBarcodeLocalizationHog::polygonsOverlap(const BcBarcodeLocation& a, const BcBarcodeLocation& b) {
    const auto separated = [&a, &b](const BcBarcodeLocation& owner) {
        for (size_t i = 0; i < 4; ++i) {
            const KbVector2<int>& p = owner.corner((i + 3) % 4);
            const KbVector2<int>& q = owner.corner(i);
            const KbVector2<int> axis{p.y - q.y, q.x - p.x};
            const auto range = [&axis](const BcBarcodeLocation& polygon) {
                float low = INFINITY;
                float high = -INFINITY;
                for (size_t k = 0; k < 4; ++k) {
                    const float projection = static_cast<float>(
                        static_cast<int64_t>(axis.x) * polygon.corner(k).x + static_cast<int64_t>(axis.y) * polygon.corner(k).y);
                    low = std::min(low, projection);
                    high = std::max(high, projection);
                }
                return std::pair{low, high};
            };
            const auto [minA, maxA] = range(a);
            const auto [minB, maxB] = range(b);
            if (maxA < minB || maxB < minA)
                return true;
        }
        return false;
    };
    return !separated(a) && !separated(b);
}

void BcBarcodeLocalizationHog::mergeCandidates(Locations& locations) {
    if (locations.size() < 2)
        return;
    const int32_t kind = locations.front()->kind();
    using Entry = std::shared_ptr<BcBarcodeLocation>;
    // Each candidate's centre and angle, worked out once: the sort compares hundreds of a noisy
    // frame's candidates, and the angle takes an arctangent.
    struct Keyed {
        KbVector2<int> centre;
        int degrees;
        Entry location;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(locations.size());
    for (Entry& location : locations) {
        const KbVector2<int> centre = location->getCenter();
        const int degrees = location->getAngle().degrees();
        keyed.push_back({centre, degrees, std::move(location)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.centre.x != b.centre.x)
            return a.centre.x < b.centre.x;
        if (a.centre.y != b.centre.y)
            return a.centre.y < b.centre.y;
        if (a.degrees != b.degrees)
            return a.degrees < b.degrees;
        return a.location->score() > b.location->score();
    });
    keyed.erase(std::unique(keyed.begin(), keyed.end(),
                            [](const Keyed& kept, const Keyed& next) {
                                return kept.centre == next.centre && kept.degrees == next.degrees;
                            }),
                keyed.end());
    locations.clear();
    for (Keyed& entry : keyed)
        locations.push_back(std::move(entry.location));
    std::sort(locations.begin(), locations.end(), [](const Entry& a, const Entry& b) { return a->score() > b->score(); });
    const auto size = [kind](const BcBarcodeLocation& location) {
        return kind == BcBarcodeLocation::kKind1d
                   ? static_cast<float>(location.getLength())
                   : static_cast<float>(location.getLength()) * static_cast<float>(location.getHeight());
    };
    Locations kept;
    for (const Entry& candidate : locations) {
        const auto overlapping = std::find_if(kept.begin(), kept.end(), [&candidate](const Entry& existing) {
            return polygonsOverlap(*existing, *candidate);
        });
        if (overlapping == kept.end()) {
            kept.push_back(candidate);
            continue;
        }
        const float keptScore = (*overlapping)->score();
        const float difference = std::abs(keptScore - candidate->score());
        if (0.3 * static_cast<double>(keptScore) >= static_cast<double>(difference) &&
            size(*candidate) > size(**overlapping)) {
            candidate->setScore(keptScore);
            *overlapping = candidate;
        }
    }
    locations = std::move(kept);
}

void BcBarcodeLocalizationHog::filterByRelativePolarityChanges(Locations& locations) {
    uint64_t most = 0;
    for (const std::shared_ptr<BcBarcodeLocation>& location : locations)
        most = std::max(most, location->transitionCount());
    const int threshold = static_cast<int>(std::ceil(static_cast<float>(static_cast<double>(static_cast<float>(most)) * 0.15)));
    std::erase_if(locations, [threshold](const std::shared_ptr<BcBarcodeLocation>& location) {
        return location->transitionCount() < static_cast<uint64_t>(threshold);
    });
}
