/*
 * Measures the two outer rings of a finder pattern around a given centre. detect traces the white
 * and then the black ring, lines up their corner order and stores both only once both have
 * succeeded, so a failure leaves the stored corners as they were.
 */
#include "readers/twod/qrcode/BcQrBullseyeDetector.h"

#include "readers/twod/RingSampling.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int whiteRingBorder = 2;
constexpr int blackRingBorder = 3;

}  // namespace

BcQrBullseyeDetector::BcQrBullseyeDetector(const zxing::BitMatrix& image, KbVector2<float> centre)
    : image(image), centre(centre) {}

bool BcQrBullseyeDetector::detect() {
    auto inner = traceRingFromRay(whiteRingBorder, centre);
    if (!inner)
        return false;
    auto outer = traceRingFromRay(blackRingBorder, centre);
    if (!outer)
        return false;
    alignCornerOrder((*inner)[0], *outer);
    innerCorners = std::move(*inner);
    outerCorners = std::move(*outer);
    return true;
}

std::optional<BcQrBullseyeDetector::Ring> BcQrBullseyeDetector::traceRingFromRay(int n, KbVector2<float> start) const {
    // Written as a negated comparison so that a NaN coordinate is refused along with huge ones.
    if (!(std::abs(start.x) < 1e7f && std::abs(start.y) < 1e7f))
        return std::nullopt;
    return zxing::traceQuadrilateralRing(image, start, n);
}

std::optional<BcQrBullseyeDetector::Ring> BcQrBullseyeDetector::fitRing(
    const std::vector<KbVector2<float>>& contour) const {
    return zxing::fitQuadrilateralRing(contour);
}

void BcQrBullseyeDetector::alignCornerOrder(KbVector2<float> reference, Ring& corners) {
    if (corners.empty())
        return;
    size_t nearest = 0;
    for (size_t i = 1; i < corners.size(); ++i)
        if (kbSquaredLength(corners[i] - reference) < kbSquaredLength(corners[nearest] - reference))
            nearest = i;
    // Rotating keeps the order round the ring: with corner 2 nearest, 0, 1, 2, 3 becomes 2, 3, 0,
    // 1.
    std::rotate(corners.begin(), corners.begin() + long(nearest), corners.end());
}
