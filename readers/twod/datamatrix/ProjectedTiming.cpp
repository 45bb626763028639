#include "readers/twod/datamatrix/ProjectedTiming.h"

#include "readers/twod/datamatrix/ClampedPixel.h"

#include <algorithm>

namespace zxing::datamatrix {
namespace {

// The share of a side's timing modules that must read as they alternate: a count one pair
// off drifts half a module over the side and so misreads a good part of it.
constexpr float leastAgreement = 0.85f;

// The share of the `count` modules along one side, at `depth` inside it, that read in
// alternation; the module at the L's arm is dark.
float alternation(const BitMatrix& image, const PerspectiveTransform& toImage, bool inverted, int count,
                  bool alongX, float length, float depth) {
    int matches = 0;
    for (int j = 0; j < count; ++j) {
        const float along = evenModuleCentre(j, count, length);
        const KbVector2<float> point = alongX ? toImage.transform({along, depth}) : toImage.transform({depth, along});
        const bool expectSet = (j % 2 == 0) != inverted;
        matches += isSetAt(image, point) == expectSet;
    }
    return float(matches) / float(count);
}

} // namespace

ProjectedSize sizeFromProjectedTiming(const BitMatrix& image, const PerspectiveTransform& toImage, float width,
                                      float height, bool inverted) {
    ProjectedSize best;
    for (const auto* table : {&Version::standardVersions(), &Version::rectangularExtensionVersions()})
        for (const Version& version : *table) {
            const int columns = version.getSymbolSizeColumns();
            const int rows = version.getSymbolSizeRows();
            // The columns' timing row lies half a module inside the far edge from the
            // columns' arm, the rows' timing column likewise.
            const float rowsDepth = height - 0.5f * height / float(rows);
            const float columnsDepth = width - 0.5f * width / float(columns);
            const float agreement =
                std::min(alternation(image, toImage, inverted, columns, true, width, rowsDepth),
                         alternation(image, toImage, inverted, rows, false, height, columnsDepth));
            if (agreement > best.agreement)
                best = {agreement > leastAgreement ? &version : nullptr, agreement};
        }
    return best;
}

} // namespace zxing::datamatrix
