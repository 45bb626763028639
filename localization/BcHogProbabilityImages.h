#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbImageGray8U.h"
#include "base/KbRectangle.h"
#include "engine/BcDebugImages.h"
#include "imaging/KbDescriptorHog.h"

#include <cstdint>
#include <memory>
#include <vector>

struct BcHogBlockClassifier;

// The mean gradient magnitude of every cell of the level being computed, indexed
// by the finest grid: element (x, y) at x * rowStride + y.
struct BcStrengthMatrix {
    std::vector<uint8_t> values;
    int rowStride = 0;

    uint8_t at(int x, int y) const { return values[static_cast<size_t>(x) * rowStride + y]; }
};

// Non-owning views of one level's images; null for a kind that is not computed.
struct BcHogLevelImages {
    KbImageGray8U* probability1d = nullptr;
    KbImageGray8U* orientation1d = nullptr;
    KbImageGray8U* mask1d = nullptr;
    KbImageGray8U* candidates1d = nullptr;
    KbImageGray8U* probability2d = nullptr;
    KbImageGray8U* orientation2d = nullptr;
    KbImageGray8U* mask2d = nullptr;
    KbImageGray8U* candidates2d = nullptr;
    const BcStrengthMatrix* strength = nullptr;
};

// Turns one level of a frame's cell grids into per-cell images: how likely each
// cell lies in a 1D code (a concentrated orientation histogram) and in a 2D code
// (strong gradients), its dominant orientation, Otsu masks and cleaned candidate
// masks. One pixel per cell.
class BcHogProbabilityImages : public KbIAlgorithm {
public:
    BcHogProbabilityImages();
    ~BcHogProbabilityImages() override;

    void setMinMagnitude(float value) { minMagnitude_ = value; }
    void setMinPeakProbability(uint8_t value) { minPeakProbability_ = value; }
    void setStrengthRamp(int32_t low, int32_t high) {
        strengthRampLow_ = low;
        strengthRampHigh_ = high;
    }
    void setOrientationTolerance(int64_t tolerance) { orientationTolerance_ = tolerance; }
    void setSvmBlockClassification(bool enabled) { svmBlockClassification_ = enabled; }
    void setKinds(bool localize1d, bool localize2d) {
        localize1d_ = localize1d;
        localize2d_ = localize2d;
    }
    // The frame's grids, finest first; borrowed for the frame.
    void setDescriptors(const std::vector<KbDescriptorHog>* descriptors) { descriptors_ = descriptors; }
    void setLevel(int32_t level) { level_ = level; }

    bool hasValidInput() const override;
    bool hasValidParameters() const override;
    // Computes the images of the current level; always true. Afterwards valid()
    // tells whether the level holds a cell concentrated enough for 1D extraction.
    bool run() override;
    bool valid() const { return valid_; }
    BcHogLevelImages levelImages() const;
    // The images of the levels from the coarsest down to the last computed one,
    // each stretched over the search area of a frame-sized image: per level
    // "debug_1d_probability_", "debug_1d_angle_", "debug_1d_blobs_filtered_" and
    // their "debug_2d_" twins with the level's index, and "debug_magnitude".
    BcDebugImages debugImages(const KbRectangle<int>& searchArea, KbVector2<int> frameSize) const;

    // Two of the rules by which 1D candidate cells are marked (255) in output, open for
    // their own checks: three mask cells in a row whose orientation bins (of n) differ
    // from the first cell's by less than the tolerance. The axis runs count a row from
    // bins 0 up (bars upright) and a column from bins n/2 down (bars lying flat), by
    // plain differences. The rows at any angle go across the bars the first cell's bin
    // gives, or lean from it by as much as bins within the tolerance differ, and
    // compare bins around the half turn: they find short codes turned off the axes, and
    // those turned the other way from an axis than the axis runs count.
    static void markAxisRuns(const KbImageGray8U& orientation, const KbImageGray8U& mask, int bins, int tolerance,
                             KbImageGray8U& output);
    static void markRowsAtAnyAngle(const KbImageGray8U& orientation, const KbImageGray8U& mask, int bins,
                                   int tolerance, KbImageGray8U& output);

private:
    using Images = std::vector<std::unique_ptr<KbImageGray8U>>;

    void allocateImages();
    void filter1dBlobs(const KbImageGray8U& orientation, const KbImageGray8U& mask, KbImageGray8U& output) const;
    static void filter2dBlocks(const KbImageGray8U& mask, KbImageGray8U& output);
    void classifyBlocks(KbImageGray8U& candidates);

    bool svmBlockClassification_ = false;
    std::unique_ptr<BcHogBlockClassifier> blockClassifier_;
    float minMagnitude_ = -1.0f;
    uint8_t minPeakProbability_ = 255;
    int32_t strengthRampLow_ = -1;
    int32_t strengthRampHigh_ = -1;
    int64_t orientationTolerance_ = -1;
    bool localize1d_ = false;
    bool localize2d_ = false;
    int32_t level_ = -1;
    const std::vector<KbDescriptorHog>* descriptors_ = nullptr;
    Images probability1d_, probability2d_, orientation1d_, orientation2d_, mask1d_, mask2d_, candidates1d_,
        candidates2d_;
    BcStrengthMatrix strength_;
    KbVector<float> cell_;
    int levelBins_ = 0;
    bool valid_ = false;
};
