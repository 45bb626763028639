#include "readers/twod/datamatrix/ProjectedTiming.h"

#include "readers/twod/datamatrix/ClampedPixel.h"

#include <algorithm>
#include <vector>

namespace zxing::datamatrix {
namespace {

// The share of a side's timing modules that must read as they alternate: a count one pair
// off drifts half a module over the side and so misreads a good part of it.
constexpr float leastAgreement = 0.85f;

// One side's timing modules: module j of `count` lies evenly along `length`, at `depth` inside the side.
struct TimingSide {
    const PerspectiveTransform& toImage;
    int count;
    bool alongX;
    float length;
    float depth;

    KbVector2<float> centre(int j) const {
        const float along = evenModuleCentre(j, count, length);
        return alongX ? toImage.transform({along, depth}) : toImage.transform({depth, along});
    }
};

// The share of the side's modules that read in alternation (the module at the L's arm dark),
// `dark(j)` telling whether module j reads dark. Reading stops once the share can no longer
// exceed `bar`: most sizes lose to the best one so far, and reading a side costs a module
// position and a pixel per module; the value returned is then at most `bar`.
template <typename Dark>
float alternationAbove(int count, float bar, Dark dark) {
    if (count <= 0)
        return 0;
    int matches = 0;
    for (int j = 0; j < count; ++j) {
        matches += dark(j) == (j % 2 == 0);
        const float reachable = float(matches + count - 1 - j) / float(count);
        if (reachable <= bar)
            return reachable;
    }
    return float(matches) / float(count);
}

// Whether each module reads dark (in the finder's colour), from the binarized image.
class BinaryReading {
public:
    BinaryReading(const BitMatrix& image, bool inverted) : image_(image), inverted_(inverted) {}

    float readSide(const TimingSide& side, float bar) const {
        return alternationAbove(side.count, bar,
                                            [&](int j) { return isSetAt(image_, side.centre(j)) != inverted_; });
    }

private:
    const BitMatrix& image_;
    bool inverted_;
};

// Whether each module reads dark, from the grey: darker than the mean of its neighbours along
// the side, as a module of a pixel and a half between two of the other colour stays after blur.
// A module outside the picture reads light. Each module's grey is read once, as the reading
// reaches it.
class GreyReading {
public:
    GreyReading(const BcGrayView& view, bool inverted) : view_(view), inverted_(inverted) {}

    float readSide(const TimingSide& side, float bar) {
        greys_.clear();
        const int n = side.count;
        const auto grey = [&](int j) {
            while (int(greys_.size()) <= j)
                greys_.push_back(bcGrayAt(*view_.image, view_.pictureOf(side.centre(int(greys_.size())))));
            return greys_[size_t(j)];
        };
        return alternationAbove(n, bar, [&](int j) {
            const float before = grey(j > 0 ? j - 1 : std::min(1, n - 1));
            const float after = grey(j + 1 < n ? j + 1 : (n > 1 ? n - 2 : 0));
            const float own = grey(j);
            const bool darker = own < (before + after) / 2;
            return own >= 0 && before >= 0 && after >= 0 && darker != inverted_;
        });
    }

private:
    const BcGrayView& view_;
    bool inverted_;
    std::vector<float> greys_;
};

template <typename Reading>
ProjectedSize bestProjectedSize(const PerspectiveTransform& toImage, float width, float height, Reading& reading) {
    ProjectedSize best;
    for (const auto* table : {&Version::standardVersions(), &Version::rectangularExtensionVersions()})
        for (const Version& version : *table) {
            const int columns = version.getSymbolSizeColumns();
            const int rows = version.getSymbolSizeRows();
            // The columns' timing row lies half a module inside the far edge from the
            // columns' arm, the rows' timing column likewise.
            const float rowsDepth = height - 0.5f * height / float(rows);
            const float columnsDepth = width - 0.5f * width / float(columns);
            // A size counts by its worse side: once one side cannot beat the best, the other
            // is not read.
            const float columnsAgreement =
                reading.readSide({toImage, columns, true, width, rowsDepth}, best.agreement);
            if (!(columnsAgreement > best.agreement))
                continue;
            const float agreement = std::min(
                columnsAgreement, reading.readSide({toImage, rows, false, height, columnsDepth}, best.agreement));
            if (agreement > best.agreement)
                best = {agreement > leastAgreement ? &version : nullptr, agreement};
        }
    return best;
}

} // namespace

ProjectedSize sizeFromProjectedTiming(const BitMatrix& image, const PerspectiveTransform& toImage, float width,
                                      float height, bool inverted) {
    BinaryReading reading(image, inverted);
    return bestProjectedSize(toImage, width, height, reading);
}

ProjectedSize sizeFromProjectedGreyTiming(const BcGrayView& view, const PerspectiveTransform& toImage, float width,
                                          float height, bool inverted) {
    if (!view.hasPicture())
        return {};
    GreyReading reading(view, inverted);
    return bestProjectedSize(toImage, width, height, reading);
}

} // namespace zxing::datamatrix
