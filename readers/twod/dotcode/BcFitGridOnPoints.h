#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbHomography.h"
#include "base/KbMatrix.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"
#include "readers/twod/dotcode/DotBuckets.h"

#include <optional>
#include <vector>

// Fits a regular grid of square cells to the centres of the dots of a DotCode
// symbol. Dots sit on one colour of a checkerboard, so a dot's nearest neighbours lie
// along the grid's diagonals and the grid axes bisect them. The grid is a fixed
// lattice of 151 x 151 cells whose centre cell is anchored on one dot; the first grid
// is affine, refined by least squares on growing squares around the anchor, and the
// optional second grid is grown ring by ring from the anchor, following the dots, for
// symbols on curved or skewed ground. Points and images are in region pixels.
class BcFitGridOnPoints {
public:
    struct PointInfo {
        float pointX = 0, pointY = 0;          // the dot assigned to the cell
        float predictedX = 0, predictedY = 0;  // where the model puts the cell
        bool assigned = false;
        bool dotCell = false;
    };

    static constexpr int gridSize = 151;
    static constexpr int centre = 75;
    // A point takes part in the fit when it has this many others near it.
    static constexpr int minNeighbours = 4;

    BcFitGridOnPoints();

    // dotImage (a clear bit is a dot pixel) must outlive the next fit; cells whose
    // predicted centre falls on a dot pixel are marked even without a matched dot. The second grid,
    // once asked for, stays on.
    void setPoints(float maxRadius, std::vector<KbVector2<float>> points, const KbBitMatrix* dotImage,
                   bool secondGrid);
    // False when no grid fits the points; the results must then not be used.
    bool fit();
    // The most ink on the other checkerboard colour (offColourShare within radius cells)
    // that the first grid may show part way through its refinement.
    struct OffColourLimit {
        int radius;
        float share;
    };
    // The two halves of fit: the first grid, false when none fits, and after it the
    // first grid's cells placed and marked and the second grid, when setPoints asked for
    // it. Between them only offColourShare, dotResidual and fitPerspective may be asked.
    // With a limit, a grid beyond it after the refinement's first rounds is refused
    // then: one laid over print costs the remaining rounds for nothing.
    bool fitFirstGrid(std::optional<OffColourLimit> limit = std::nullopt);
    void fitSecondGrid();
    // Refits the first grid as a perspective view of the lattice, on growing squares
    // round the anchor as the first fit grew: a symbol seen obliquely shrinks towards
    // its far side, which no single pitch per axis follows. The perspective is kept
    // only when it brings the dots clearly nearer their cells and keeps nearly all; with
    // anyNearer, when it brings them nearer at all. At two pixels a cell the dots' centres
    // scatter by about half a cell, and a perspective that places the far cells right
    // brings them only a little nearer.
    void fitPerspective(bool anyNearer = false);
    // Whether the last fitPerspective kept no perspective, but would have with anyNearer.
    bool declinedPerspective() const { return declinedPerspective_; }
    // Of the first grid's marked cells within radius cells of the anchor, those on the
    // other checkerboard colour per those on the anchor's (infinite without any): small
    // for DotCode, whose dots keep to one colour, about one for a grid laid over print.
    float offColourShare(int radius) const;
    // The root mean square distance, in cells, of the first grid's dots within radius
    // cells of the anchor from the centres of their cells (infinite without any): a
    // symbol's dots sit near the centres, specks of print anywhere in their cells.
    float dotResidual(int radius) const;

    // Whether the cell lies on the anchor's checkerboard colour.
    static bool isDotCell(int column, int row) { return (column + row - 2 * centre) % 2 == 0; }

    bool hasSecondGrid() const { return secondGrid_; }
    const KbMatrix<PointInfo>& cells1() const { return cells1_; }
    const KbBitMatrix& cellMarks1() const { return cellMarks1_; }
    const KbMatrix<PointInfo>& cells2() const { return cells2_; }
    const KbBitMatrix& cellMarks2() const { return cellMarks2_; }

    // The refined model of the first grid.
    KbVector2<float> origin() const { return origin_; }
    float angle() const;  // radians, in [0, pi/2) after a fit
    float pitch1() const { return pitch1_; }
    float pitch2() const { return pitch2_; }
    float spacing() const { return spacing_; }

    // Pixel position of grid offsets (cells from the anchor) under the current model.
    KbVector2<float> gridOffsetToPixel(KbVector2<float> offset) const {
        if (perspective_)
            return perspective_->mapPoint(offset);
        return origin_ + axis1_ * (offset.x * pitch1_) + axis2_ * (offset.y * pitch2_);
    }
    // Inline as its inverse is: the second grid converts every cell it grows.
    KbVector2<float> pixelToGridOffset(KbVector2<float> pixel) const {
        if (inversePerspective_)
            return inversePerspective_->mapPoint(pixel);
        const KbVector2<float> d = pixel - origin_;
        return {(d.x * axis1_.x + d.y * axis1_.y) / pitch1_, (d.x * axis2_.x + d.y * axis2_.y) / pitch2_};
    }
    // Fractional column and row of a pixel.
    KbVector2<float> pixelToCell(KbVector2<float> pixel) const;

private:
    struct GoodPoint {
        float x = 0, y = 0, score = 0, e1 = 0, e2 = 0;
    };
    struct Match {
        KbVector2<float> dot;
        KbVector2<float> offset;  // grid offsets of the dot
        int column = 0, row = 0;  // relative to the anchor cell
    };
    enum class Side { top, left, bottom, right };

    void filterPoints();
    bool estimateDirections();
    bool estimateSpacing();
    void computeAxes();
    bool refineAffine(const std::vector<KbVector2<float>>& points, int step, int maxIterations, bool correctAngle,
                      std::optional<OffColourLimit> limit);
    void predictPositions(const KbRectangle<int>& cells);
    void assignPoints(const std::vector<KbVector2<float>>& points, const KbRectangle<int>& cells, float tolerance);
    void markCells(const KbMatrix<PointInfo>& cells, const KbRectangle<int>& area, KbBitMatrix& marks) const;
    void growGrid(const std::vector<KbVector2<float>>& points, int seedSize);
    // Whether every cell of the second grid's line lies more than pastPictureCells cells
    // past the dot image.
    bool linePastPicture(bool horizontal, int line, int first, int end) const;
    bool growSide(Side side, int first, int end, int line, KbVector2<float> step,
                  const KbMatrix<std::vector<KbVector2<float>>>& pointLists);
    bool fitPitchesAndOrigin(float& newPitch1, float& newPitch2, KbVector2<float>& shift) const;
    bool fitAngle(float& newAngle) const;
    void applyAngle(float newAngle);
    void setPitches(float p1, float p2);
    void setAngle(float theta, bool normalise);
    float meanSquaredResidual() const;
    // Of the matched dots, the mean squared distance in cells from their cells' centres.
    float meanSquaredOffset() const;
    static KbRectangle<int> squareAroundCentre(int halfSide);
    std::vector<KbVector2<float>> goodPointPositions() const;
    // Fits the perspective on growing squares round the anchor to the dots within
    // tolerance of their cells; the perspective stays unset when too few are.
    void growPerspective(const std::vector<KbVector2<float>>& points, float tolerance);
    bool fitHomography(KbHomography& h) const;
    // Whether the matches pair the same cells with the same dots, in the same order.
    static bool sameCellsAndDots(const std::vector<Match>& a, const std::vector<Match>& b);
    void setPerspective(const std::optional<KbHomography>& h);

    float maxRadius_ = 0;
    KbVector2<float> seedPoint_;
    std::vector<GoodPoint> goodPoints_;
    std::vector<KbVector2<float>> filteredPoints_;
    std::vector<KbVector2<float>> inputPoints_;
    float nnMean_ = -1, nnSpread_ = -1;
    // The two dominant neighbour directions, unit vectors.
    KbVector2<float> direction1_, direction2_;
    float spacing_ = 0;
    KbVector2<float> origin_;
    KbVector2<float> axis1_{1, 0}, axis2_{0, 1};
    float pitch1_ = 0, pitch2_ = 0;
    // When set, the first grid's model: grid offsets to pixels, and back.
    std::optional<KbHomography> perspective_, inversePerspective_;
    bool declinedPerspective_ = false;

    static constexpr float matchTolerance = 0.9f;
    static constexpr int minNeighboursForScore = 4;
    static constexpr float radiusFactor = 3.0f;
    static constexpr float neighbourFactor = 2.0f;
    static constexpr float directionRadiusFactor = 3.0f;
    static constexpr float originRadiusFactor = 20;
    static constexpr size_t maxGoodPoints = 1000;

    DotBuckets buckets_;
    std::vector<size_t> near_;
    std::vector<float> directionHistograms_;  // 500 angle bins per filtered point
    std::vector<size_t> writtenBins_;          // the bins of directionHistograms_ the last fit wrote
    KbMatrix<PointInfo> cells1_;
    KbBitMatrix cellMarks1_;
    const KbBitMatrix* dotImage_ = nullptr;
    std::vector<Match> matches_;
    // The matches of the last perspective fit tried while growing one.
    std::vector<Match> perspectiveTried_;
    // The cells of cells1_ that hold an assigned dot, as row * gridSize + column.
    std::vector<size_t> assignedCells_;
    bool secondGrid_ = false;
    KbBitMatrix cellMarks2_;
    KbMatrix<PointInfo> cells2_;
    // Per cell, the grid offsets of the points near it, for growing the second grid.
    KbMatrix<std::vector<KbVector2<float>>> pointLists_;
    // The line a side grows by: predictions, the dots found and which were found.
    std::vector<KbVector2<float>> growPredicted_;
    std::vector<KbVector2<float>> growFound_;
    std::vector<char> growIsFound_;
    // Per cell of that line: the found dot less the prediction (zero where none was
    // found), and the window sums of cells a full window from the line's ends.
    std::vector<KbVector2<float>> growResidual_;
    std::vector<KbVector2<float>> growMean_;
    std::vector<KbVector2<float>> growPull_;
    KbVector2<float> initialOrigin_;
    float initialAngle_ = 0, initialPitch1_ = 0, initialPitch2_ = 0;

    static constexpr float smoothPull = 0.4f;
    static constexpr float residualGain = 0.5f;
    static constexpr float growTolerance = 0.4f;
    static constexpr int smoothWindow = 13;
    // Half the longest symbol side that the candidates take, in cells: the second grid
    // grows that far past the picture, so that a symbol cut by the picture's edge keeps
    // its corner cells.
    static constexpr int pastPictureCells = 30;
    static constexpr float unplacedPosition = -1e6f;
    static constexpr float windowFactor = 1.7f;
};
