#pragma once

#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/qrcode/AlignmentPatternFinder.h"
#include "readers/twod/qrcode/BcBorderTracer.h"
#include "readers/twod/qrcode/BcQrGridEstimate.h"
#include "readers/twod/qrcode/BcQrTimingSearch.h"
#include "readers/twod/qrcode/FinderPattern.h"
#include "readers/twod/qrcode/FinderPatternFinder.h"
#include "readers/twod/qrcode/Version.h"

#include <optional>
#include <vector>

namespace zxing::qrcode {

// Finds one QR Code or Micro QR symbol in a binarized image and samples its
// modules. Strategies, in order: a Micro QR finder with its timing patterns;
// three finder patterns; one finder completed along its timing patterns; two
// finders completed likewise. One detector serves one decode call.
class Detector : public Counted {
public:
    explicit Detector(const BitMatrix& image);

    // isMicroQr, when given, tells whether the Micro QR step gave the result.
    std::optional<Ref<DetectorResult>> detect(bool qrEnabled, bool microQrEnabled, bool* isMicroQr);

    std::optional<Ref<DetectorResult>> processFinderPatternInfo(const Ref<FinderPatternInfo>& info);
    std::optional<BcQrPatternEvidence> detectFromOneFinderPattern(const FinderPattern& pattern);
    std::optional<BcQrPatternEvidence> detectFromTwoFinderPatterns(const std::vector<Ref<FinderPattern>>& patterns);
    std::optional<Ref<DetectorResult>> sampleFinderGeometry(const BcQrPatternEvidence& geometry) const;
    BcQrGridEstimate prepareGridModel(const FinderPatternInfo& info, const Version& version, float moduleSize);

    float calculateModuleSize(const FinderPattern& topLeft, const FinderPattern& topRight,
                              const FinderPattern& bottomLeft) const;
    float calculateModuleSizeOneWay(const FinderPattern& pattern, const FinderPattern& otherPattern) const;
    float sizeOfBlackWhiteRunBothWays(int fromX, int fromY, int toX, int toY) const;
    // Distance to the first dark pixel after the first light one; NaN when
    // the line holds no light pixel.
    float sizeOfBlackWhiteRun(int fromX, int fromY, int toX, int toY) const;
    static int computeDimension(const FinderPattern& topLeft, const FinderPattern& topRight,
                                const FinderPattern& bottomLeft, float moduleSize);
    // The finder patterns the last scan of detect() held, symbol or not.
    const std::vector<Ref<FinderPattern>>& seenFinderPatterns() const { return finder.getCandidates(); }
    const std::vector<Ref<FinderPattern>>& seenOpenRingPatterns() const { return finder.getOpenRingPatterns(); }

    // The picture the image was binarized from, where the caller has it: Micro QR timing
    // patterns the binarization joined are followed there.
    BcGrayView grey;

private:
    const BitMatrix* image = nullptr;
    FinderPatternFinder finder;
    AlignmentPatternFinder alignmentFinder;
    BcBorderTracer borderTracer;
    BcQrTimingSearch timingSearch;
};

// The detector as the QR reader calls it: null when nothing is found.
Ref<DetectorResult> detectQrSymbol(const BitMatrix& image, bool qrEnabled, bool microQrEnabled,
                                   bool& isMicroQr);

}  // namespace zxing::qrcode
