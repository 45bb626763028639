/*
 * Scores how well each symbol size explains the dark and light pixels along the four sides of an
 * outline, and keeps the lowest score. Each size goes through evaluateVersion and consider to
 * scoreOrientation, which maps the module grid onto the corners and measures each side twice: for
 * alternation and for dark share. The results stay in the object, so the vertex and dimensions
 * mean something only after fitAllVersions has returned true.
 */
#include "readers/twod/datamatrix/SymbolGridFitter.h"

#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/PixelLine.h"

#include <cmath>
#include <limits>

namespace zxing::datamatrix {

bool SymbolGridFitter::fitAllVersions(int requiredVertex) {
    float best = std::numeric_limits<float>::infinity();
    for (const auto* table : {&Version::standardVersions(), &Version::rectangularExtensionVersions()})
        for (const Version& version : *table)
            evaluateVersion(version, best, requiredVertex);
    return best < std::numeric_limits<float>::infinity();
}

void SymbolGridFitter::evaluateVersion(const Version& version, float& best, int requiredVertex) {
    const int rows = version.getSymbolSizeRows();
    const int columns = version.getSymbolSizeColumns();
    consider(columns, rows, best, requiredVertex);
    // With the L's corner given, columns run along its bottom arm: no turned sizes.
    if (columns != rows && requiredVertex < 0)
        consider(rows, columns, best, requiredVertex);
}

// Only a strictly lower score replaces the stored result, so of equal sizes the one tried first
// stays; the negated test also turns away a NaN score.
void SymbolGridFitter::consider(int a, int b, float& best, int requiredVertex) {
    const Orientation orientation = scoreOrientation(a, b, requiredVertex);
    if (!(orientation.score < best))
        return;
    best = orientation.score;
    const int vertex = orientation.vertex;
    // The L's vertex goes last, where lVertex() reads it, and the rest follow in outline order:
    // vertex 1 gives {2, 3, 0, 1}.
    cornerIndex_ = {(vertex + 1) % 4, (vertex + 2) % 4, (vertex + 3) % 4, vertex};
    dimensionA_ = a;
    dimensionB_ = b;
}

SymbolGridFitter::Orientation SymbolGridFitter::scoreOrientation(int a, int b, int requiredVertex) const {
    const float fa = float(a);
    const float fb = float(b);
    const Ref<PerspectiveTransform> transform = PerspectiveTransform::quadrilateralToQuadrilateral(
        0, fb, 0, 0, fa, 0, fa, fb, corners_[0].x, corners_[0].y, corners_[1].x, corners_[1].y, corners_[2].x,
        corners_[2].y, corners_[3].x, corners_[3].y);
    // Half a module inside each corner, so the lines between them run through the middle of the
    // outermost modules rather than along the symbol's edge.
    const Point moduleCentres[4] = {{0.5f, fb - 0.5f}, {0.5f, 0.5f}, {fa - 0.5f, 0.5f}, {fa - 0.5f, fb - 0.5f}};
    Point m[4];
    for (int k = 0; k < 4; ++k)
        m[k] = transform->transform(moduleCentres[k]);
    float timing[4];
    float black[4];
    for (int k = 0; k < 4; ++k) {
        // Side k runs from corner k to corner k + 1; sides 1 and 3 span the grid's a direction,
        // sides 0 and 2 its b direction.
        const int n = (k % 2 == 1) ? a : b;
        timing[k] = timingScore(*transform, n, moduleCentres[k], moduleCentres[(k + 1) % 4]);
        black[k] = lineBlackRatio(m[k], m[(k + 1) % 4]);
    }
    Orientation best{std::numeric_limits<float>::infinity(), 0};
    for (int i = 0; i < 4; ++i) {
        if (requiredVertex >= 0 && i != requiredVertex)
            continue;
        const float si = black[i];
        const float s1 = black[(i + 1) % 4];
        const float s2 = black[(i + 2) % 4];
        const float s3 = black[(i + 3) % 4];
        // With the L at corner i, sides i and i + 3 meet there and should be solid, while i + 1
        // and i + 2 should alternate. Solid shares of 1, timing shares of 0.5 and perfect
        // alternation add up to 0.
        float g = (1 - si) + (1 - s3) + 2 * (1 - timing[(i + 1) % 4]) + 2 * (1 - timing[(i + 2) % 4]);
        // A solid side holds about twice the dark share of the timing side opposite.
        if (s1 != 0 && s2 != 0)
            g += 0.5f * std::fabs(2 - s3 / s1) + 0.5f * std::fabs(2 - si / s2);
        else
            g += 2;
        if (g < best.score)
            best = {g, i};
    }
    return best;
}

float SymbolGridFitter::timingScore(const PerspectiveTransform& transform, int count, Point from, Point to) const {
    const float width = float(image_.getWidth());
    const float height = float(image_.getHeight());
    auto outside = [&](Point p) { return !(p.x >= 0 && p.x < width && p.y >= 0 && p.y < height); };
    if (count == 0 || outside(transform.transform(from)) || outside(transform.transform(to)))
        return 0;
    int matches = 0;
    for (int j = 0; j < count; ++j) {
        // Module centres lie evenly on the symbol, not in the picture of a symbol seen obliquely.
        const float t = count > 1 ? float(j) / float(count - 1) : 0.0f;
        const Point centre = transform.transform(Point{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)});
        const int x = int(std::lround(centre.x));
        const int y = int(std::lround(centre.y));
        const bool dark = x >= 0 && y >= 0 && x < image_.getWidth() && y < image_.getHeight() && image_.get(x, y);
        // Either phase will do, since the larger of matches and mismatches counts; a uniform line
        // of 10 modules matches 5 and scores 0.5.
        if (dark == (j % 2 == 1))
            ++matches;
    }
    return float(std::max(matches, count - matches)) / float(count);
}

float SymbolGridFitter::lineBlackRatio(Point from, Point to) const {
    const PixelLine line(image_, from, to);
    if (line.stepCount() == 0)
        return 0;
    int dark = 0;
    for (int i = 0; i < line.stepCount(); ++i)
        if (line.isBlackAt(i))
            ++dark;
    return float(dark) / float(line.stepCount());
}

} // namespace zxing::datamatrix
