#pragma once

#include "base/KbFindHomography.h"
#include "readers/twod/BcGrayView.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/qrcode/BcBorderTracer.h"
#include "readers/twod/qrcode/FinderPattern.h"

#include <optional>
#include <vector>

// Reads a Micro QR symbol from its single finder: the finder's rings, the
// two timing patterns that start beside its outer corner, and a homography
// through the corners of both.
class BcQrFinderRingCheck {
public:
    BcQrFinderRingCheck(const zxing::BitMatrix& image, const zxing::qrcode::FinderPattern& pattern);

    std::optional<zxing::Ref<zxing::DetectorResult>> detectFromRings();
    // The symbol along timing patterns followed in the grey picture, where the binarization
    // joined their modules; none without a grey picture.
    std::optional<zxing::Ref<zxing::DetectorResult>> detectFromGreyTiming(
        const std::vector<KbVector2<float>>& inner, const std::vector<KbVector2<float>>& outer) const;
    // Picks the finder corner whose two sides both continue into timing
    // patterns of equal length and rotates both corner lists to start there.
    bool findTimingPatterns(std::vector<KbVector2<float>>& inner, std::vector<KbVector2<float>>& outer,
                            std::vector<KbVector2<float>>& rowPoints, std::vector<KbVector2<float>>& columnPoints);

    const zxing::BitMatrix* image;
    // The picture the image was binarized from, where the caller has it.
    BcGrayView grey;
    BcBorderTracer tracer;
    KbVector2<float> centre;
    float moduleSize;
    std::vector<KbVector2<float>> timingCornersRow;
    std::vector<KbVector2<float>> timingCornersColumn;
};

// Module correspondences of a Micro QR symbol and its sampling.
class BcMicroQrCorrespondences {
public:
    explicit BcMicroQrCorrespondences(const zxing::BitMatrix& image) : image(&image) {}

    void build(const std::vector<KbVector2<float>>& rowCorners, const std::vector<KbVector2<float>>& columnCorners,
               const std::vector<KbVector2<float>>& inner, const std::vector<KbVector2<float>>& outer);
    std::optional<zxing::Ref<zxing::DetectorResult>> sampleSymbol() const;

    const zxing::BitMatrix* image;
    std::vector<KbFindHomography::PointCorrespondence> pairs;
    float moduleSize = 0;
    int dimension = 0;
};
