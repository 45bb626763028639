/*
 * Runs one chain from picture to sampled grid: a white-bordered region found from the image centre
 * gives a rough quadrilateral, border tracing turns it into an outline, and a four-corner hull of
 * that outline goes to the grid fitter. The fitter's module counts and L position then decide
 * which image corner maps to which grid corner. Each check that fails along the way returns a null
 * result.
 */
#include "readers/twod/datamatrix/Detector.h"

#include "base/KbFitPolygon.h"
#include "readers/twod/GridSampler.h"
#include "readers/twod/WhiteRectangleDetector.h"
#include "readers/twod/datamatrix/CodeBorderTracer.h"
#include "readers/twod/datamatrix/SymbolGridFitter.h"

#include <optional>

namespace zxing::datamatrix {
namespace {

std::optional<std::vector<Ref<ResultPoint>>> findWhiteRegion(const BitMatrix& image) {
    // Sizes are tried in ascending order and the first result wins, so 160 is reached only when
    // the four before it gave nothing.
    for (const int size : {10, 20, 40, 80, 160}) {
        WhiteRectangleDetector detector(image, size, image.getWidth() / 2, image.getHeight() / 2);
        if (!detector.isValid())
            continue;
        if (auto points = detector.detect())
            return points;
    }
    return std::nullopt;
}

} // namespace

Ref<BitMatrix> Detector::sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                    const KbVector2<float> (&p)[4]) {
    const float x = float(dimensionX);
    const float y = float(dimensionY);
    return GridSampler().sampleGridQuad(image, dimensionX, dimensionY, 0, 0, x, 0, x, y, 0, y, p[0].x, p[0].y, p[1].x,
                                        p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
}

Ref<DetectorResult> Detector::detect(bool mirrored) {
    const auto region = findWhiteRegion(image_);
    if (!region || region->size() != 4)
        return {};
    for (const Ref<ResultPoint>& point : *region)
        if (point.empty())
            return {};
    auto asPoint = [](const Ref<ResultPoint>& p) { return KbVector2<float>{p->getX(), p->getY()}; };
    // The region's points 0 and 3 lie opposite each other, so the order 0, 2, 3, 1 walks round the
    // outline instead of crossing it.
    const KbPolygon<float> quadrilateral(
        {asPoint((*region)[0]), asPoint((*region)[2]), asPoint((*region)[3]), asPoint((*region)[1])});

    const std::vector<KbVector2<float>> outline = CodeBorderTracer(image_, quadrilateral).trace();
    KbPolygon<float> hull;
    if (!KbFitPolygon::fitToConvexHull(outline, hull, 4) || hull.size() < 4)
        return {};
    std::array<KbVector2<float>, 4> corners;
    for (size_t i = 0; i < 4; ++i) {
        corners[i] = hull[i];
        // Written as a negated range test so that a NaN coordinate, which fails every comparison,
        // is rejected too.
        if (!(corners[i].x >= 0 && corners[i].x < float(image_.getWidth()) && corners[i].y >= 0 &&
              corners[i].y < float(image_.getHeight())))
            return {};
    }

    SymbolGridFitter fitter(image_, corners);
    if (!fitter.fitAllVersions())
        return {};
    const int vertex = fitter.lVertex();
    auto corner = [&](int offset) { return corners[size_t((vertex + offset) % 4)]; };
    // These pair with the grid's top-left, top-right, bottom-right and bottom-left, so the L
    // corner, corner(0), lands at the bottom left. Mirroring swaps its two neighbours and leaves
    // the diagonal in place.
    const KbVector2<float> imagePoints[4] = {mirrored ? corner(3) : corner(1), corner(2),
                                              mirrored ? corner(1) : corner(3), corner(0)};
    // The fit counts a modules along the side from P1 to P2; when the L sits at an odd
    // corner that side becomes a column of the sampled grid, so the grid turns with it.
    const bool turned = vertex % 2 == 1;
    // With the L at corner 1, a fit of 18 by 8 is sampled as 8 columns and 18 rows.
    const int columns = turned ? fitter.dimensionB() : fitter.dimensionA();
    const int rows = turned ? fitter.dimensionA() : fitter.dimensionB();
    const Ref<BitMatrix> bits = sampleGrid(image_, columns, rows, imagePoints);
    if (bits.empty())
        return {};
    ArrayRef<Ref<ResultPoint>> points(4);
    const KbVector2<float> order[4] = {corner(1), corner(0), corner(3), corner(2)};
    for (int i = 0; i < 4; ++i)
        points[i] = Ref<ResultPoint>(new ResultPoint(order[i].x, order[i].y));
    return Ref<DetectorResult>(new DetectorResult(bits, points, 1));
}

} // namespace zxing::datamatrix
