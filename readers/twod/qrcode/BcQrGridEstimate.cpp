/*
 * Estimates a QR symbol's module grid from its finder patterns and an optional alignment pattern,
 * then samples it. fromFinderPatterns must run first, because it fills the correspondences that
 * the later steps read by fixed index. sampleWithHomography checks the version's dimension against
 * a count of timing modules, moves the model points if the count differs, and fits a homography
 * twice with an edge refinement between. sampleQrSymbol does the final reading and also serves
 * callers that bring their own homography.
 */
#include "readers/twod/qrcode/BcQrGridEstimate.h"

#include "base/KbFindHomography.h"
#include "imaging/KbSampleWarpedPatch.h"
#include "readers/twod/qrcode/BcBorderTracer.h"

namespace {

constexpr float outlierRatio = 0.5f;
constexpr float successProbability = 0.99f;
constexpr size_t pairsPerFinder = 13;
// Three finder blocks of 13 pairs come before the alignment pairs.
constexpr size_t firstAlignmentPair = 39;

bool solveRobustly(const std::vector<BcQrCorrespondence>& pairs, KbHomography& h) {
    KbFindHomography::Solver solver(true, outlierRatio, successProbability);
    return solver.solve(pairs, h);
}

}  // namespace

BcQrGridEstimate::BcQrGridEstimate(const zxing::BitMatrix& image, const zxing::qrcode::Version* version,
                                   float moduleSize)
    : image(&image), version(version), moduleSize(moduleSize), correspondences(&image) {}

void BcQrGridEstimate::fromFinderPatterns(const zxing::qrcode::FinderPattern& topLeft,
                                          const zxing::qrcode::FinderPattern& topRight,
                                          const zxing::qrcode::FinderPattern& bottomLeft,
                                          const std::optional<zxing::qrcode::AlignmentPattern>& alignment) {
    const int dimension = version->getDimensionForVersion();
    // The order top left, bottom left, top right fixes the blocks at pairs 0, 13 and 26. The
    // timing functions below rely on these offsets, so the calls must not be reordered.
    correspondences.addTopLeftFinder({topLeft.getX(), topLeft.getY()});
    correspondences.addBottomLeftFinder({bottomLeft.getX(), bottomLeft.getY()}, dimension);
    correspondences.addTopRightFinder({topRight.getX(), topRight.getY()}, dimension);
    if (alignment)
        correspondences.addBottomRightAlignment({alignment->x, alignment->y}, dimension);
    correspondences.build();
}

namespace {

// A finder block's centre c and the midpoint m of its two inner corners
// towards the symbol (rings 1.5 and 2.5): the timing pattern starts at
// c + 1.5 (m - c).
KbVector2<float> timingPoint(const std::vector<BcQrCorrespondence>& pairs, size_t centre, size_t corner) {
    const KbVector2<float> c = pairs[centre].target;
    const KbVector2<float> m = (pairs[corner].target + pairs[corner + 1].target) * 0.5f;
    // The two corners average 2 modules from the centre on each axis, and 1.5 times that is 3.
    // From a top-left centre at (3.5, 3.5) this reaches (6.5, 6.5), the middle of the module where
    // the timing row and column cross.
    return c + (m - c) * 1.5f;
}

}  // namespace

KbVector2<float> BcQrGridEstimate::timingOrigin() const { return timingPoint(correspondences.pairs, 0, 7); }

KbVector2<float> BcQrGridEstimate::timingRowEnd() const { return timingPoint(correspondences.pairs, 26, 36); }

KbVector2<float> BcQrGridEstimate::timingColumnEnd() const { return timingPoint(correspondences.pairs, 13, 17); }

// Moves only the module points to a symbol of n modules; the image points stay as measured.
void BcQrGridEstimate::adjustDimension(int n) {
    auto& set = correspondences;
    for (size_t i = 0; i < set.finderAnchors.size(); ++i) {
        auto& anchor = set.finderAnchors[i].source;
        // A coordinate of 3.5 belongs to the near side and stays, any other goes to n - 3.5. From
        // 21 to 25 modules, the top-right centre moves from x = 17.5 to 21.5, and its ring corners
        // move by the same 4.
        const KbVector2<float> shift{anchor.x == 3.5f ? 0 : float(n) - 3.5f - anchor.x,
                                     anchor.y == 3.5f ? 0 : float(n) - 3.5f - anchor.y};
        anchor = anchor + shift;
        const size_t begin = i * pairsPerFinder;
        for (size_t k = begin; k < begin + pairsPerFinder && k < set.pairs.size(); ++k)
            set.pairs[k].source = set.pairs[k].source + shift;
    }
    for (auto& alignment : set.alignmentAnchors) {
        // The alignment centre sits 6.5 modules from the far edges, at 18.5 for 25 modules. All
        // pairs from 39 on take this shift, which suits the single alignment anchor that
        // fromFinderPatterns adds.
        const KbVector2<float> shift{float(n) - 6.5f - alignment.source.x, float(n) - 6.5f - alignment.source.y};
        alignment.source = alignment.source + shift;
        if (set.pairs.size() > firstAlignmentPair)
            for (size_t k = firstAlignmentPair; k < set.pairs.size(); ++k)
                set.pairs[k].source = set.pairs[k].source + shift;
    }
}

// The first fit predicts where the ring corners should lie, the refinement snaps them to edges in
// the image, and the second fit uses those better points. Failure of either fit fails the whole.
bool BcQrGridEstimate::fitHomography(KbHomography& h) {
    if (!solveRobustly(correspondences.pairs, h))
        return false;
    correspondences.refineWithHomography(h);
    return solveRobustly(correspondences.pairs, h);
}

std::optional<zxing::Ref<zxing::DetectorResult>> BcQrGridEstimate::sampleWithHomography() {
    int dimension = version->getDimensionForVersion();
    // The timing points read pairs up to index 37, so all three finder blocks must be present.
    // Anchors used as given yield too few pairs and keep the version's dimension.
    if (correspondences.pairs.size() >= firstAlignmentPair) {
        const auto counted = countTimingModules({timingOrigin(), timingRowEnd(), timingColumnEnd(), {}, {}}, *image);
        // A count that no version has is a miscount, not a dimension.
        if (counted && *counted != dimension && zxing::qrcode::Version::getProvisionalVersionForDimension(*counted)) {
            // This has to precede the fit, which would otherwise pair image points with module
            // positions of the wrong dimension.
            adjustDimension(*counted);
            dimension = *counted;
        }
    }
    KbHomography h;
    if (!fitHomography(h))
        return std::nullopt;
    return sampleQrSymbol(*image, dimension, h);
}

// Maps the symbol's outer corners, not module centres, in the order top left, top right, bottom
// right, bottom left.
zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>> qrSymbolCornerPoints(int dimension, const KbHomography& h) {
    const float d = float(dimension);
    KbVector2<float> corners[] = {{0, 0}, {d, 0}, {d, d}, {0, d}};
    zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>> points(4);
    for (int i = 0; i < 4; ++i) {
        h.mapPoint(corners[i]);
        points[i] = zxing::Ref<zxing::ResultPoint>(new zxing::ResultPoint(corners[i].x, corners[i].y));
    }
    return points;
}

// The homography must map module coordinates to image coordinates, with (0, 0) at the symbol's
// outer top-left corner and dimension equal to the side used for the fit.
std::optional<zxing::Ref<zxing::DetectorResult>> sampleQrSymbol(const zxing::BitMatrix& image, int dimension,
                                                                const KbHomography& h) {
    if (dimension <= 0)
        return std::nullopt;
    zxing::Ref<zxing::BitMatrix> bits(new zxing::BitMatrix(dimension, dimension));
    if (!kbSampleWarpedPatch({}, image.storage(), dimension, dimension, h, bits->storage()))
        return std::nullopt;
    return zxing::Ref<zxing::DetectorResult>(
        new zxing::DetectorResult(bits, qrSymbolCornerPoints(dimension, h), 1));
}
