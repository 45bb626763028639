#pragma once

#include "base/KbImageGray8U.h"
#include "imaging/KbImagePyramid.h"
#include "readers/twod/BcSharp2dStages.h"

#include <memory>
#include <vector>

// The tuning of one direct-part-marking mode.
struct BcDirectPartMarkingParameters {
    int largeWindow = 0;
    std::vector<int> deviationKernels;
    int smallWindow = 0;
    int binarizeWindow = 0;
    float pyramidScale = 0;
    int pyramidLevels = 0;
    float crossBoxFactor = 0;
    int boxesPerBlur = 3;
    float postBlurKernel = 5.0f;
    std::vector<float> thresholdFactors;
    float localScaleEpsilon = 0;
    int localScaleWindow = 0;
    bool darkPass = false;
    bool lightPass = false;
    bool secondWindowPass = false;
    bool otsuPass = false;
    bool crossBoxPass = false;
    bool postBlurPass = false;
    bool deviationPass = false;
    bool localScalePass = false;
    bool plainPass = true;

    // Mode 0 (and anything but 1 to 3) is the reset state.
    static BcDirectPartMarkingParameters forMode(int mode, bool colorInverted);
    // Matrices one region yields with these parameters.
    int poolSize() const;
};

// Turns the region of a code marked directly on a part into an ordered series of
// bit matrices, each from a different mix of local contrast enhancement, scale
// and threshold, for the Data Matrix reader to try in turn.
class BcDirectPartMarkingStage : public BcIDirectPartMarkingStage {
public:
    void configure(int mode, bool colorInvertedEnabled) override;
    void setRegionSize(int width, int height) override;
    // False in mode 0 and for a region (of the set size) not inside the image. Matrices past those the region yields are left empty (0 x 0),
    // so that nothing of an earlier region is read again.
    bool prepare(const KbIImage& image, const KbRectangle<int>& region) override;
    const std::vector<zxing::BitMatrix>& levels() const override { return pool_; }

    const BcDirectPartMarkingParameters& parameters() const { return parameters_; }

private:
    void processLevel(const KbIImage& level);
    void binarizeRamps(const KbIImage& highPass, int zeroLevel);
    void binarizeWithThresholds(const KbIImage& ramp);
    void binarizeDeviation(const KbIImage& highPass, int zeroLevel, int kernel);
    void normalizeLocalScale(KbIImage& highPass, int& zeroLevel);
    void appendBitMatrix(const KbIImage& image, int threshold);

    BcDirectPartMarkingParameters parameters_;
    KbVector2<int> regionSize_{0, 0};
    int poolIndex_ = 0;
    KbImagePyramid pyramid_;
    std::unique_ptr<KbImageGray8U> working_;
    KbVector2<int> workingSize_{0, 0};
    int mode_ = 0;
    std::vector<zxing::BitMatrix> pool_;
};
