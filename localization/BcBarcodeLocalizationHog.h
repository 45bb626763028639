#pragma once

#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "engine/BcIBarcodeLocalization.h"
#include "localization/BcExtractLocationCandidates.h"
#include "imaging/KbDescriptorGradient.h"
#include "imaging/KbDescriptorHog.h"
#include "localization/BcHogProbabilityImages.h"

#include <cstdint>
#include <memory>
#include <vector>

// Finds where 1D and 2D codes may lie in a frame, at any angle: gradients of the
// search area on a downscaled working grid and their orientation-histogram cells,
// per-cell code probabilities, and regions grown from them, coarsest level first.
class BcBarcodeLocalizationHog : public BcIBarcodeLocalization {
public:
    using Locations = std::vector<std::shared_ptr<BcBarcodeLocation>>;

    BcBarcodeLocalizationHog();
    ~BcBarcodeLocalizationHog() override;

    void setHighQualityGradients(bool enabled) override;
    void setGpuEnabled(bool enabled) override { gpuEnabled_ = enabled; }
    void setSvm2dBlockClassification(bool enabled) override;
    void setLocalizationLevels(std::vector<uint16_t> levels) override;
    void setPreScalingMaxSize(uint32_t size) override { preScalingMaxSize_ = size; }
    void setOrientationBins(uint16_t bins) override { orientationBins_ = bins; }
    void setRelativePolarityFilter(bool enabled) override { relativePolarityFilter_ = enabled; }
    void releaseResources() override;
    int32_t status() const override { return gpuFailed_ ? -1 : 0; }

    bool hasValidInput() const override;
    bool hasValidParameters() const override;
    // True also when nothing was found; false when the gradient pass failed.
    bool run() override;
    // The last run's per-cell images and claims, stretched over the search area of
    // frame-sized images; empty before the first run and after releaseResources.
    BcDebugImages debugImages() const override;

    float scale() const { return scale_; }
    const KbRectangle<int>& searchArea() const { return searchArea_; }

    // The list operations of a run, open for their own checks.
    static void mergeCandidates(Locations& locations);
    static bool polygonsOverlap(const BcBarcodeLocation& a, const BcBarcodeLocation& b);
    static void filterByRelativePolarityChanges(Locations& locations);
    // Appends to kept those of added that overlap none of kept.
    static void appendApart(Locations& kept, const Locations& added);
    // Appends the 2D locations spanned along the grid, one for each code, where no location
    // at a code's angle lies over them: that angle fits a code the grid does not.
    static void addGridSpanned(Locations& found2d, Locations& spanned2d);

private:
    struct CpuStages;
    struct GpuStages;

    void ensureCpuStages();
    // The grids of every level on the GPU when it is enabled and has not failed,
    // else on the CPU. False when the CPU pass fails.
    bool computeHogDescriptors(const std::shared_ptr<KbIImage>& searchImage, std::vector<KbDescriptorHog>& grids);
    bool computeHogGpu(const std::shared_ptr<KbIImage>& searchImage, std::vector<KbDescriptorHog>& grids);
    // The two ways the CPU pass takes the working grid's gradients.
    enum class GradientRoad {
        // Differences of a subsampled copy of the search image (the high-quality kernel
        // when that is set).
        Subsampled,
        // The strongest full-resolution difference within each working pixel, so that
        // modules narrower than a working pixel keep their direction where a subsampled
        // copy aliases them into stripes of another one.
        Reduced,
    };
    bool computeHogCpu(const KbIImage& searchImage, GradientRoad road, std::vector<KbDescriptorHog>& grids);
    bool computeGradientsCpu(const KbIImage& searchImage, GradientRoad road);
    bool gpuPassApplies() const;
    // Grows the candidates of every level of the grids, coarsest first, into the lists;
    // small 2D regions spanned along the grid go to spanned2d.
    void extractLevels(const std::vector<KbDescriptorHog>& grids, Locations& found1d, Locations& found2d,
                       Locations& spanned2d);
    // One road's lists after all levels: merged, the 1D list capped, filtered and refitted
    // to the frame (but for candidates over a standing location, which give way to it), the
    // 2D candidates turned to lie along their longer side.
    void finishCandidates(Locations& found1d, Locations& found2d, const Locations& standing) const;
    // Appends locations for 2D codes smaller than a cell where no 2D location found covers them.
    void addSmallCodeLocations(Locations& found2d) const;
    void capCandidates(Locations& found1d) const;
    void filter1dCandidates(Locations& locations) const;
    void filter2dCandidates(Locations& locations) const;
    void dropStages();

    KbRectangle<int> searchArea_;
    KbVector2<int> lastImageSize_;
    uint32_t preScalingMaxSize_ = 320;
    float scale_ = 0.0f;
    uint16_t orientationBins_ = 10;
    std::vector<uint16_t> cellSizes_{8};
    uint32_t min2dAreaFactor_ = 3;
    uint32_t min1dLength_ = 40;
    int32_t max1dCandidates_ = 16;
    bool relativePolarityFilter_ = true;
    bool highQualityGradients_ = false;
    bool svm2dBlockClassification_ = false;
    bool gpuEnabled_ = false;
    bool gpuFailed_ = false;
    float cellSizeInInput_ = 0.0f;
    int32_t currentLevel_ = -1;
    uint8_t minPeakProbability_ = 76;
    int32_t strengthRampLow_ = 5;
    int32_t strengthRampHigh_ = 50;
    int32_t maxOrientationBinDistance_ = 2;
    std::unique_ptr<CpuStages> cpuStages_;
    std::unique_ptr<GpuStages> gpuStages_;
    // The working grid's gradients outlive the stages, which a new frame size drops: at
    // eight bytes a pixel they are the largest buffer of a frame, refilled whole each
    // time, and still images come in every size.
    KbDescriptorGradient gradients_;
};
