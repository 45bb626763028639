/*
 * Moves a predicted ring corner to where the picture's colour really changes, along one side and
 * then along the other. snapPoint checks the sizes and runs slideToColourEdge twice on the same
 * point. Each trial position there is judged by colourFraction, once isInside has admitted both
 * ends of the cross segment.
 */
#include "readers/twod/qrcode/BcPatternEdgeSnapper.h"

#include "readers/twod/BitMatrix.h"
#include "readers/twod/PixelLine.h"

#include <algorithm>
#include <cmath>

namespace {

bool usableSize(float size) { return std::isfinite(size) && size > 0; }

float lengthOf(KbVector2<float> v) { return std::sqrt(kbSquaredLength(v)); }

}  // namespace

void BcPatternEdgeSnapper::snapPoint(KbVector2<float>& point, bool colour, KbVector2<float> sideB,
                                     KbVector2<float> sideC) const {
    const float lengthB = lengthOf(sideB);
    const float lengthC = lengthOf(sideC);
    if (!usableSize(moduleSizeA) || !usableSize(moduleSizeB) || !usableSize(lengthB) || !usableSize(lengthC))
        return;
    // The second slide starts from the point the first one moved. Directions are scaled to unit
    // length so that t counts pixels.
    slideToColourEdge(point, colour, sideB * (1 / lengthB), sideC, moduleSizeB);
    slideToColourEdge(point, colour, sideC * (1 / lengthC), sideB, moduleSizeA);
}

void BcPatternEdgeSnapper::slideToColourEdge(KbVector2<float>& point, bool colour, KbVector2<float> u,
                                             KbVector2<float> v, float moduleSize) const {
    // A hundredth of a module but at least 0.2 pixels: a module of 4 pixels gives 0.2, one of 50
    // gives 0.5. Starting t one step back makes the first trial the predicted position itself.
    const float step = std::max(moduleSize / 100, 0.2f);
    float t = -step;
    float fraction = 0;
    while (2 * moduleSize > t) {
        t += step;
        const KbVector2<float> p = point + u * t;
        const KbVector2<float> q = p + v;
        if (!isInside(p) || !isInside(q))
            break;
        fraction = colourFraction(p, q, colour).second;
        if (fraction >= 0.5f)
            break;
    }
    if (fraction >= 0.5f) {
        // Back to the first position of the run of positions of the colour.
        while (t >= -2 * moduleSize) {
            t -= step;
            const KbVector2<float> p = point + u * t;
            const KbVector2<float> q = p + v;
            if (!isInside(p) || !isInside(q))
                break;
            if (colourFraction(p, q, colour).second < 0.5f)
                break;
        }
    }
    // When the walk back ends on a miss, one step forward returns to the run's first position: a
    // hit at 1.0 and a miss at 0.8 give 1.0.
    point = point + u * (t + step);
}

std::pair<int, float> BcPatternEdgeSnapper::colourFraction(KbVector2<float> from, KbVector2<float> to,
                                                           bool colour) const {
    const zxing::PixelLine line(*image, from, to);
    const int steps = line.stepCount();
    if (steps == 0)
        return {0, 0};
    int matching = 0;
    for (int i = 0; i < steps; ++i) {
        const KbVector2<float> p = line.pointAt(float(i));
        matching += image->get(int(p.x), int(p.y)) == colour;
    }
    return {steps, float(matching) / float(steps)};
}

bool BcPatternEdgeSnapper::isInside(KbVector2<float> p) const {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0 && p.y >= 0 && p.x < float(image->getWidth()) &&
           p.y < float(image->getHeight());
}
