#include "BarcodeScanner/KVRelativeViewToImageTransform.h"

#include <numbers>

using korvane::platform::AffineTransform;

namespace {

// How far the view turns the image, by video orientation; landscape right is the
// camera's own.
double angleOfOrientation(int orientation) {
    constexpr double pi = std::numbers::pi;
    constexpr double angles[] = {0, pi / 2, 3 * pi / 2, 0, pi};
    return orientation >= 1 && orientation <= 4 ? angles[orientation] : 0;
}

} // namespace

AffineTransform KVRelativeViewToImageTransform(int orientation, bool mirrored) {
    // Turned back about the centre of the unit square.
    const AffineTransform turn = AffineTransform::translation(-0.5, -0.5)
                                     .then(AffineTransform::rotation(-angleOfOrientation(orientation)))
                                     .then(AffineTransform::translation(0.5, 0.5));
    if (!mirrored)
        return turn;
    return turn.then(AffineTransform::scale(1, -1)).then(AffineTransform::translation(0, 1));
}
