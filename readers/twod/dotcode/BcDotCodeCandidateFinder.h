#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbMatrix.h"
#include "base/KbQuadrilateral.h"
#include "base/KbRectangle.h"
#include "readers/twod/dotcode/BcFitGridOnPoints.h"

#include <utility>
#include <vector>

// Proposes DotCode symbol rectangles on the lattice of a fitted grid: per grid first
// the region grown from the anchor cell, then fixed-size rectangles of 7 by 54 to 60
// cells ranked by how much they look like a symbol (dot fill, nothing on the other
// checkerboard colour, an empty quiet zone). Each candidate is its dot grid and the
// pixel positions of its four corner cells.
class BcDotCodeCandidateFinder {
public:
    struct Ranked {
        int x = 0, y = 0, width = 0, height = 0;
        float score = 0;
    };

    // Replaces the candidates by those of the fitter's grids: with two grids, budget / 2
    // per grid, else budget, the grown region included.
    bool findCandidates(const BcFitGridOnPoints& fitter, int budget);

    const std::vector<KbBitMatrix>& grids() const { return grids_; }
    // Corner cells' centres in region pixels, in the order of the grids.
    const std::vector<KbQuadrilateral<int>>& corners() const { return corners_; }
    // The candidates handed over whole, the finder left without them: copied, each grid
    // and quadrilateral cost an allocation.
    std::vector<KbBitMatrix> takeGrids() { return std::move(grids_); }
    std::vector<KbQuadrilateral<int>> takeCorners() { return std::move(corners_); }

    // The marked cells reachable from the anchor across gaps of at most one cell.
    static KbRectangle<int> growSymbolRegion(const KbBitMatrix& marks);
    // The best count of the placements near the anchor of every size in the ranges
    // with one odd side, best first. Needs the tables of the marks (prepareTables).
    std::vector<Ranked> rankFixedSizeCandidates(int minWidth, int maxWidth, int minHeight, int maxHeight, int margin,
                                                size_t count) const;
    float scoreCandidate(int x, int y, int width, int height, int margin) const;
    // Builds the prefix-sum tables of the marks and of their two checkerboard colours.
    void prepareTables(const KbBitMatrix& marks);

    static KbBitMatrix extractSubGrid(const KbBitMatrix& marks, const KbRectangle<int>& rectangle);
    // The predicted centres of the rectangle's corner cells, rounded to pixels.
    static KbQuadrilateral<int> cornerQuad(const KbRectangle<int>& rectangle,
                                           const KbMatrix<BcFitGridOnPoints::PointInfo>& cells);

private:
    static unsigned int count(const KbMatrix<unsigned int>& table, int x, int y, int width, int height);

    // Prefix sums with a row and a column of zeros before the marks'.
    KbMatrix<unsigned int> allCells_;
    KbMatrix<unsigned int> dotCells_;
    KbMatrix<unsigned int> offCells_;
    std::vector<KbBitMatrix> grids_;
    std::vector<KbQuadrilateral<int>> corners_;
};
