#include "readers/twod/datamatrix/ProjectedTiming.h"

#include "readers/twod/datamatrix/ClampedPixel.h"

#include <algorithm>
#include <vector>

namespace zxing::datamatrix {
namespace {

// The share of a side's timing modules that must read as they alternate: a count one pair
// off drifts half a module over the side and so misreads a good part of it.
constexpr float leastAgreement = 0.85f;

// The centres of the `count` timing modules along one side, at `depth` inside it.
std::vector<KbVector2<float>> sideModuleCentres(const PerspectiveTransform& toImage, int count, bool alongX,
                                               float length, float depth) {
    std::vector<KbVector2<float>> centres;
    for (int j = 0; j < count; ++j) {
        const float along = evenModuleCentre(j, count, length);
        centres.push_back(alongX ? toImage.transform({along, depth}) : toImage.transform({depth, along}));
    }
    return centres;
}

// Whether each module reads dark (in the finder's colour), from the binarized image.
std::vector<bool> binaryReading(const BitMatrix& image, bool inverted, const std::vector<KbVector2<float>>& centres) {
    std::vector<bool> dark;
    for (const KbVector2<float>& centre : centres)
        dark.push_back(isSetAt(image, centre) != inverted);
    return dark;
}

// Whether each module reads dark, from the grey: darker than the mean of its neighbours along
// the side, as a module of a pixel and a half between two of the other colour stays after blur.
// A module outside the picture reads light.
std::vector<bool> greyReading(const BcGrayView& view, bool inverted, const std::vector<KbVector2<float>>& centres) {
    std::vector<float> grey;
    for (const KbVector2<float>& centre : centres)
        grey.push_back(bcGrayAt(*view.image, view.pictureOf(centre)));
    std::vector<bool> dark;
    const size_t n = grey.size();
    for (size_t j = 0; j < n; ++j) {
        const float before = grey[j > 0 ? j - 1 : std::min<size_t>(1, n - 1)];
        const float after = grey[j + 1 < n ? j + 1 : (n > 1 ? n - 2 : 0)];
        const bool darker = grey[j] < (before + after) / 2;
        dark.push_back(grey[j] >= 0 && before >= 0 && after >= 0 && darker != inverted);
    }
    return dark;
}

// The share of modules that read in alternation; the module at the L's arm is dark.
float alternation(const std::vector<bool>& dark) {
    int matches = 0;
    for (size_t j = 0; j < dark.size(); ++j)
        matches += dark[j] == (j % 2 == 0);
    return dark.empty() ? 0 : float(matches) / float(dark.size());
}

template <typename Reading>
ProjectedSize bestProjectedSize(const PerspectiveTransform& toImage, float width, float height, Reading read) {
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
                std::min(alternation(read(sideModuleCentres(toImage, columns, true, width, rowsDepth))),
                         alternation(read(sideModuleCentres(toImage, rows, false, height, columnsDepth))));
            if (agreement > best.agreement)
                best = {agreement > leastAgreement ? &version : nullptr, agreement};
        }
    return best;
}

} // namespace

ProjectedSize sizeFromProjectedTiming(const BitMatrix& image, const PerspectiveTransform& toImage, float width,
                                      float height, bool inverted) {
    return bestProjectedSize(toImage, width, height, [&](const std::vector<KbVector2<float>>& centres) {
        return binaryReading(image, inverted, centres);
    });
}

ProjectedSize sizeFromProjectedGreyTiming(const BcGrayView& view, const PerspectiveTransform& toImage, float width,
                                          float height, bool inverted) {
    if (!view.hasPicture())
        return {};
    return bestProjectedSize(toImage, width, height, [&](const std::vector<KbVector2<float>>& centres) {
        return greyReading(view, inverted, centres);
    });
}

} // namespace zxing::datamatrix
