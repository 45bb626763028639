#pragma once

#include "base/KbHomography.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/qrcode/AlignmentPattern.h"
#include "readers/twod/qrcode/BcQrCorrespondenceSet.h"
#include "readers/twod/qrcode/FinderPattern.h"
#include "readers/twod/qrcode/Version.h"

#include <optional>

// A QR symbol's grid estimated from its three finder patterns (and the
// bottom-right alignment pattern when found): ring correspondences, a robust
// homography refined on the rings' snapped corners, and a sampled matrix.
class BcQrGridEstimate {
public:
    BcQrGridEstimate(const zxing::BitMatrix& image, const zxing::qrcode::Version* version, float moduleSize);

    void fromFinderPatterns(const zxing::qrcode::FinderPattern& topLeft, const zxing::qrcode::FinderPattern& topRight,
                            const zxing::qrcode::FinderPattern& bottomLeft,
                            const std::optional<zxing::qrcode::AlignmentPattern>& alignment);
    bool fitHomography(KbHomography& h);
    // Checks the dimension against the timing patterns first and follows
    // them when they count another one.
    std::optional<zxing::Ref<zxing::DetectorResult>> sampleWithHomography();

    // Image points where the timing patterns meet the finders: modules
    // (6.5, 6.5), (dim - 6.5, 6.5) and (6.5, dim - 6.5).
    KbVector2<float> timingOrigin() const;
    KbVector2<float> timingRowEnd() const;
    KbVector2<float> timingColumnEnd() const;
    // Moves the top-right, bottom-left and alignment anchors and their pairs
    // to where a symbol of dimension n has them.
    void adjustDimension(int n);

    const zxing::BitMatrix* image;
    const zxing::qrcode::Version* version;
    float moduleSize;
    BcQrCorrespondenceSet correspondences;
};

// The symbol corners (0, 0), (d, 0), (d, d), (0, d) mapped by h.
zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>> qrSymbolCornerPoints(int dimension, const KbHomography& h);
// Samples every module centre of a dimension x dimension symbol through h.
std::optional<zxing::Ref<zxing::DetectorResult>> sampleQrSymbol(const zxing::BitMatrix& image, int dimension,
                                                                const KbHomography& h);
