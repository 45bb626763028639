#pragma once

#include "readers/twod/DetectorResult.h"
#include "readers/twod/qrcode/BcQrPatternEvidence.h"
#include "readers/twod/qrcode/BcRingCorrespondences.h"
#include "readers/twod/qrcode/Version.h"

#include <optional>
#include <vector>

// Samples a QR symbol from what the one- and two-finder searches found:
// tagged finder corners, centres and ring corners become module
// correspondences for a least-squares homography.
class BcQrEvidenceSampler {
public:
    BcQrEvidenceSampler(const zxing::BitMatrix& image, const zxing::qrcode::Version& version);

    void addEvidence(const BcQrPatternEvidence& evidence);
    std::optional<zxing::Ref<zxing::DetectorResult>> sample() const;

    const zxing::BitMatrix* image;
    const zxing::qrcode::Version& version;
    std::vector<BcQrCorrespondence> pairs;
};
