#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/datamatrix/LCornerCandidates.h"
#include "readers/twod/datamatrix/Version.h"

#include <array>
#include <optional>
#include <vector>

namespace zxing::datamatrix {

// Where the module centres of part of a symbol lie: module (column j, row k) of the
// block is bit (firstColumn + j, bottomRow - k) of the symbol and lies at
// transform(xCentres[j], yCentres[k]) in the image.
struct SamplingBlock {
    int firstColumn = 0;
    int bottomRow = 0;
    int width = 0;
    int height = 0;
    Ref<PerspectiveTransform> transform;
    std::vector<float> xCentres;
    std::vector<float> yCentres;
};

struct ImageSegment {
    KbVector2<float> start;
    KbVector2<float> end;
};

// The boundaries met at the bottom-left corner of one data region, in image points:
// its bottom and left edges, the lines half a module outside them and the centre
// lines of its solid row and column.
struct NodeCell {
    ImageSegment bottom;
    ImageSegment below;
    ImageSegment bottomCentre;
    ImageSegment left;
    ImageSegment leftOf;
    ImageSegment leftCentre;
};

// A symbol found from its L finder.
struct DataMatrixCandidate {
    const Version* version = nullptr;
    // A, P, B and D: the top of the left arm, the L's corner, the end of the bottom
    // arm and the corner opposite P.
    std::array<KbVector2<int>, 4> corners{};
    // The whole-symbol block first.
    std::vector<SamplingBlock> blocks;
    // (regionRows + 1) x (regionColumns + 1) nodes, row by row from the bottom; the
    // last column and row hold the symbol's right and top outer edges.
    std::vector<NodeCell> cells;
    int regionRows = 0;
    int regionColumns = 0;
    // Light on dark.
    bool inverted = false;
    // Whether the timing readings that alternate best on both sides gave the size; a size
    // from other readings is less sure.
    bool sizeFromBestTiming = true;
    // Whether only the grey's timing modules gave the size: the binarized ones alternated too
    // poorly for any. Least sure of all.
    bool sizeFromGrey = false;
    // The L the grid was fitted to.
    LCornerCandidate finder;

    NodeCell& node(int regionRow, int regionColumn) {
        return cells[size_t(regionRow * (regionColumns + 1) + regionColumn)];
    }
};

// The first L-corner candidate whose longer arm reaches 30 pixels (at two pixels
// a module the short side of a rectangular symbol is shorter) and whose grid fits with
// the size of its best timing readings; failing that, the first whose grid fits at all, one
// sized from the binarized image before one sized from the grey alone.
// `transposed` is the image's transpose.
std::optional<DataMatrixCandidate> detectDataMatrixCandidate(const LCornerParameters& parameters,
                                                             const BitMatrix& image, const BitMatrix& transposed);

// Where one look at a region searches for L corners and where it fits them: `fitted` holds
// `searched` with its top-left corner at (offset, offset).
struct LFinderLook {
    const BitMatrix& searched;
    const BitMatrix& searchedTransposed;
    const BitMatrix& fitted;
    int offset = 0;
    // The grey `fitted` was binarized from, its points mapped into the picture; none when the
    // caller has no grey.
    BcGrayView grey{};
};
// As above, fitting each candidate on the look's fitted image. A fit depends on nothing but the
// candidate and that image: candidates in `tried` (fitted-image coordinates) are skipped, and those
// that fail are added, so that several looks fitting on one image try each corner once. The first
// L that looks like a finder but whose grid does not fit, or fits only at a size from the grey,
// goes to `unfittedFinder`, when given and still empty.
std::optional<DataMatrixCandidate> detectDataMatrixCandidate(const LCornerParameters& parameters,
                                                             const LFinderLook& look,
                                                             std::vector<LCornerCandidate>& tried,
                                                             std::optional<LCornerCandidate>* unfittedFinder = nullptr);
// Whether the L can be a finder: both arms run solid in its colour just inside their edges
// (an L over bars or texture changes colour all along one of them), and it does not enclose a
// solid patch, as a bar's corner does.
bool looksLikeFinder(const BitMatrix& image, const LCornerCandidate& candidate);
// Where the traced timing counts make no size and the size is sought from the corners alone,
// `timingAgreement` (when given) receives how well the best size's timing modules alternate there.
// Where the binarized timing modules alternate too poorly for any size, the grey (when given)
// is read for them.
std::optional<DataMatrixCandidate> fitDataMatrixGrid(const BitMatrix& image, const LCornerCandidate& candidate,
                                                     float* timingAgreement = nullptr, const BcGrayView& grey = {});

// The candidate fitted again with the size whose timing modules alternate best in the grey,
// where that differs from its size: traced timing counts of merged modules can pair into a
// wrong size. Nothing where the grey gives no size or the same.
std::optional<DataMatrixCandidate> refitWithGreyTimingSize(const BitMatrix& image, const DataMatrixCandidate& candidate,
                                                           const BcGrayView& grey);

// A transform that maps every point somewhere: not all-zero in its denominator and
// finite throughout.
bool isUsableTransform(const PerspectiveTransform& transform);

// The polyline's points one pixel apart along each segment, the last vertex left out.
std::vector<KbVector2<float>> resamplePolyline(const std::vector<KbVector2<float>>& polyline);

// Writes every module the blocks cover into output (set = dark, whatever the
// symbol's polarity). Point sampling reads the module-centre pixel; box sampling
// a small box with a dark-share threshold. Always true.
bool sampleDataMatrixModules(const DataMatrixCandidate& candidate, const BitMatrix& image, bool boxSampling,
                             bool firstBlockOnly, BitMatrix& output);

} // namespace zxing::datamatrix
