#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbImageGray8U.h"
#include "base/KbQuadrilateral.h"
#include "base/KbRectangle.h"
#include "imaging/KbComponentLabels.h"
#include "readers/twod/BcGrayHistogram.h"
#include "readers/twod/BcSharp2dStages.h"
#include "readers/twod/dotcode/BcDotCodeCandidateFinder.h"
#include "readers/twod/dotcode/BcDotCodeDecoder.h"
#include "readers/twod/dotcode/BcFitGridOnPoints.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BcActiveSymbologyManager;
class BcBarcodeLocation;
class BcIBarcode;
struct BcSharp2dComponents;

// The candidates of one read: per pass, dot grids and their corner cells in frame pixels.
struct BcDotCodeCandidates {
    std::vector<KbBitMatrix> normalGrids;
    std::vector<KbQuadrilateral<int>> normalCorners;
    std::vector<KbBitMatrix> invertedGrids;
    std::vector<KbQuadrilateral<int>> invertedCorners;
    // Per pass, whether its grids are those of an earlier pass of the same read, which
    // found the same dots: they were all decoded then, in vain.
    bool normalDecoded = false;
    bool invertedDecoded = false;
};

// Reads DotCode in the grey region of a location: DotCode has no finder pattern, so
// the stage finds the single dots, fits a grid to their centres, cuts candidate
// symbols out of the grid and decodes them until one yields a code. A second pass
// reads light dots on dark ground when colour-inverted reading is on for DotCode.
// Buffers are kept from call to call; one stage serves one thread.
class BcDotCodeStage : public BcIDotCodeStage {
public:
    explicit BcDotCodeStage(const BcActiveSymbologyManager& manager);

    std::shared_ptr<BcReaderResult> read(const KbIImage& image, const KbRectangle<int>& region,
                                         const BcBarcodeLocation& location) override;
    // 1 on the reads that accept dots of a single pixel from the start, else 0.
    int nextPass() const override;
    void skipRead() override { countRead(); }

    BcDotCodeCandidates detectCandidates(const KbIImage& image, const KbRectangle<int>& region, bool normal,
                                         bool inverted);
    // The centres of the boxes that look like dots, best first: near the region's
    // centre and close to the typical dot size.
    std::vector<KbVector2<float>> selectDotCentres(const std::vector<KbRectangle<float>>& boxes,
                                                   size_t largestCount) const;
    // False when the grid yields no code.
    bool decodeCandidate(const KbBitMatrix& grid, const KbQuadrilateral<int>& corners,
                         std::shared_ptr<BcIBarcode>& barcode, std::shared_ptr<BcBarcodeLocation>& location) const;

private:
    // True on the read that also accepts dots of a single pixel.
    bool countRead();
    BcDotCodeCandidates detectCandidatesWith(const KbIImage& image, const KbRectangle<int>& region, bool normal,
                                             bool inverted, int minDotSize);
    // Decodes the candidates of the region's passes; false when none yields a code. grown
    // takes in the region grown past the edges that a candidate ran into.
    bool readRegion(const KbIImage& image, const KbRectangle<int>& region, bool inverted, int minDotSize,
                    std::shared_ptr<BcIBarcode>& barcode, std::shared_ptr<BcBarcodeLocation>& location,
                    KbRectangle<int>& grown);
    // The dots of one percentile of the region's grey levels, as clear bits; returns the
    // grey level that parts them from the ground. Against the local ground, the dots lie
    // past the ground round them by groundContrast percent instead (and 0 is returned).
    int binarizeRegion(bool normal, float percentile, int groundContrast, const BcGrayHistogram& histogram,
                       KbBitMatrix& dots);
    // Labels the components of strictDots_ into dotLabels_; returns the window of it labelled,
    // all of it unless the specks of noisy ground ran out of labels.
    KbRectangle<int> labelDots(const KbRectangle<int>& region);
    // scale: pixels of regionImage_ per frame pixel.
    void detectPass(const KbRectangle<int>& region, bool normal, const BcGrayHistogram& histogram,
                    BcDotCodeCandidates& candidates, int scale = 1);
    // The fit of one pass of the current region: its inputs, and the candidates it gave.
    struct FittedPass {
        int scale = 1;
        bool normal = true;
        bool anyNearerPerspective = false;
        std::vector<KbVector2<float>> centres;
        KbBitMatrix looseDots;
        // Unset when the grid was refused before its perspective, and gave no candidates.
        std::optional<bool> declinedPerspective;
        std::vector<KbBitMatrix> grids;
        std::vector<KbQuadrilateral<int>> corners;
        bool fits(int scale, bool normal, bool anyNearerPerspective, const std::vector<KbVector2<float>>& centres,
                  const KbBitMatrix& looseDots) const;
    };
    // Fits the grid of a pass to the centres over looseDots_ and finds its candidates.
    FittedPass fitPass(const KbRectangle<int>& region, bool normal, int scale,
                       const std::vector<KbVector2<float>>& centres);
    // The passes of the current read again, on the region sampled at twice its resolution.
    BcDotCodeCandidates detectEnlarged(const KbRectangle<int>& region, bool normal, bool inverted);

    const BcActiveSymbologyManager& manager_;
    BcDotCodeDecoder decoder_;
    // The region's grey levels, over storage kept from call to call.
    std::vector<uint8_t> regionPixels_;
    KbImageGray8U regionImage_{0, 0};
    // The grey levels round the centre of regionImage_.
    BcGrayHistogram histogram_;
    // Clear bits are dot pixels: the loose image marks grid cells, the strict one
    // separates the dots.
    KbBitMatrix looseDots_;
    KbBitMatrix strictDots_;
    KbComponentLabels dotLabels_;
    // The first grid's dot cells judged by their grey.
    KbBitMatrix greyMarks_;
    BcFitGridOnPoints gridFitter_;
    BcDotCodeCandidateFinder candidateFinder_;
    int readCount_ = 0;
    int minDotSize_ = -1;
    // Whether the dots of the current read were mostly a single pixel across.
    bool mostDotsThin_ = false;
    // Per pass of the current region (dark dots, light dots): whether any dot was a single
    // pixel across, the dots that only the reads accepting them take.
    bool thinDots_[2] = {false, false};
    // Per pass: whether the thick dots' centroid lay apart from the thin ones', within their cloud.
    bool thinDotsApart_[2] = {false, false};
    // Per scale of the current region (its own, twice it) and pass: whether the grid
    // declined a perspective that brought the dots only a little nearer.
    bool declinedPerspective_[2][2] = {{false, false}, {false, false}};
    // The fits of the current region's passes: passes that tell the dots their own ways
    // often find the same ones, and would fit the same grid again.
    std::vector<FittedPass> fittedPasses_;
    // Whether the grids take any perspective that brings the dots nearer.
    bool anyNearerPerspective_ = false;
    std::vector<uint8_t> enlargedPixels_;
    KbImageGray8U enlargedRegion_{0, 0};
    std::vector<uint16_t> widenedRows_;
    // The noise of the current region at its own scale (kbNeighbourDifference).
    int regionNoise_ = 0;
    // How the enlarged passes tell dots: by the region's grey levels; by them, keeping only
    // the dots whose ground lies past their level by the region's noise (lighter for dark
    // dots, darker for light ones); or from the ground round each pixel (localGround_).
    enum class DotLevel { region, regionOnClearGround, localGround };
    DotLevel dotLevel_ = DotLevel::region;
    std::vector<uint8_t> groundRows_;
    std::vector<uint8_t> localGround_;

    static constexpr int histogramHalfSize = 30;
    // Thin dots many times as many as the thicker ones, and as dense as the dots of a
    // symbol at two pixels a cell (one to about 20 pixels of the region; specks of texture
    // lie one to 35 and sparser): the print is too small for dots of one or two pixels to
    // keep their shape and centre.
    static constexpr int thinDotShare = 3;
    static constexpr int thinDotArea = 30;
    // The side of the least area that the thin dots' cloud counts for: half the least
    // window of the labels, a small symbol at two pixels a cell.
    static constexpr int minThinDotCloud = 32;
    // Thin dots per thick one before their own cloud's density counts.
    static constexpr int cloudThinDotShare = 20;
    // The thick dots' centroid from the thin ones', in the thin dots' spread: seen
    // obliquely, a symbol's near side keeps the thick dots, mostly at 0.5 to 1.1; over
    // texture both kinds mix, at 0.1 to 0.5. Past 2 the thick dots lie outside the thin
    // ones' cloud (print beside specks over a large region), no side of one symbol.
    static constexpr double minThinDotsApart = 0.5;
    static constexpr double maxThinDotsApart = 2.0;
    // How far round a dot, in pixels of the region at its own scale, its ground is judged:
    // past the neighbouring cells of small print.
    static constexpr int groundReach = 4;
    // The ground round a pixel of the region sampled at twice its resolution: within a
    // pixel of the region, as wide as a dot of small print (reaching three or four read
    // fewer oblique symbols at two pixels a cell).
    static constexpr int localGroundReach = 2;
    // How far past its ground, in percent of the ground's grey, a dot pixel lies: at two
    // pixels a cell the faint dots of an oblique view keep a pixel or two a third or more
    // below their label (a level of 30 loses most of them); noise on a label stays within
    // about a sixth.
    static constexpr int strictGroundContrast = 25;
    static constexpr int looseGroundContrast = 16;
    static constexpr float loosePercentile = 0.8f;
    static constexpr float strictPercentile = 0.9f;
    static constexpr int maxDotSize = 25;
    static constexpr size_t maxDotCentres = 500;
    static constexpr float maxDotAspect = 2.2f;
    static constexpr uint32_t maxLabels = 5000;
    // The smallest side of a window that the labels keep to over noisy ground: a small
    // symbol at two pixels a cell, seen at any angle.
    static constexpr int minLabelWindow = 64;
    // Regions round a located symbol stay below this many pixels, even at two pixels a cell
    // seen obliquely; larger ones are whole frames of texture or noise, whose specks are
    // no symbol's and where the label limit bounds the work.
    static constexpr int64_t maxSpeckledRegionArea = 512 * 512;
    static constexpr int maxCandidates = 60;
    // How many cells past the first grid's symbol the grey judges dots, for the faint side
    // that the dot images lost.
    static constexpr int greyReach = 8;
    static constexpr float maxNeighbourRadius = 300.0f;
    static constexpr bool secondGrid = true;
    // The cells round the anchor whose marks tell a DotCode lattice from print: a
    // symbol's grid marks at most about a quarter as many cells on the other colour.
    static constexpr int checkerboardRadius = 10;
    static constexpr float maxOffColourShare = 0.5f;
    // Part way through the refinement a symbol's grid shows up to about 0.56 (blurred,
    // noisy or seen obliquely), one over print or texture 0.75 and more.
    static constexpr float maxEarlyOffColourShare = 0.65f;
    // Cells from their centres: a symbol's dots stay within two fifths of a cell, cut at
    // the frame's edge, blurred or noisy at two pixels a module; specks of texture lie
    // about half a cell off.
    static constexpr float maxDotResidual = 0.45f;
};

// Fills the DotCode slot of the sharp 2D reader.
void kbInstallDotCodeReading(BcSharp2dComponents& components);
