/*
 * Turns tagged finder corners, centres and ring corners into pairs of module and image points,
 * fits one homography to them and reads the symbol through it. addEvidence may run several times
 * before sample, since pairs only accumulate. The model points depend on the version's dimension,
 * so all evidence must belong to one symbol of that version.
 */
#include "readers/twod/qrcode/BcQrEvidenceSampler.h"

#include "base/KbFindHomography.h"
#include "readers/twod/qrcode/BcQrGridEstimate.h"

#include <numeric>

namespace {

// Module offsets of a finder's square corners from the finder's outer
// top-left corner.
constexpr KbVector2<float> squareCorners[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};

}  // namespace

BcQrEvidenceSampler::BcQrEvidenceSampler(const zxing::BitMatrix& image, const zxing::qrcode::Version& version)
    : image(&image), version(version) {}

void BcQrEvidenceSampler::addEvidence(const BcQrPatternEvidence& evidence) {
    const float d = float(version.getDimensionForVersion());
    // Model points of a finder's top-right, top-left and bottom-left places.
    const auto byRole = [](BcQrFinderRole role, KbVector2<float> ifTopRight, KbVector2<float> ifTopLeft,
                           KbVector2<float> ifBottomLeft) {
        return role == BcQrFinderRole::topRight ? ifTopRight
               : role == BcQrFinderRole::topLeft ? ifTopLeft
                                                 : ifBottomLeft;
    };
    // This is the finder corner facing the symbol's middle: at dimension 21 it is (14, 7) top
    // right and (7, 14) bottom left.
    for (const auto& corner : evidence.innerCorners)
        pairs.push_back({byRole(corner.role, {d - 7, 7}, {7, 7}, {7, d - 7}), corner.point});
    for (const auto& centre : evidence.centres)
        pairs.push_back({byRole(centre.role, {d - 3.5f, 3.5f}, {3.5f, 3.5f}, {3.5f, d - 3.5f}), centre.point});
    for (const auto& square : evidence.squares) {
        const KbVector2<float> base = byRole(square.role, {d - 7, 0}, {0, 0}, {0, d - 7});
        // Corners are matched by index: at dimension 21 the top-right base (14, 0) puts the first
        // at (15, 1). Fewer than four give fewer pairs.
        for (size_t i = 0; i < square.corners.size() && i < 4; ++i)
            pairs.push_back({base + squareCorners[i], square.corners[i]});
    }
}

std::optional<zxing::Ref<zxing::DetectorResult>> BcQrEvidenceSampler::sample() const {
    std::vector<uint32_t> all(pairs.size());
    std::iota(all.begin(), all.end(), 0u);
    KbHomography h;
    if (!kbHomographyLeastSquares(pairs, all, h))
        return std::nullopt;
    return sampleQrSymbol(*image, version.getDimensionForVersion(), h);
}
