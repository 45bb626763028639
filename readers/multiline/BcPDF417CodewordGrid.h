#pragma once

#include "base/KbVector2.h"
#include "readers/sharp1d/BcPdf417Row.h"

#include <array>
#include <cstdint>
#include <vector>

// A codeword seen in a grid cell, with how often it was seen (saturating at 255).
struct BcPDF417CodewordVote {
    int16_t value = 0;
    uint8_t votes = 1;
};

// The codewords of one PDF417 symbol collected from many scanlines: rows by columns,
// column 0 and the last column holding the row indicators. Every cell counts the values
// read there; rows are followed across cluster changes, so a scanline that slants from
// one symbol row into the next fills both.
class BcPDF417CodewordGrid {
public:
    BcPDF417CodewordGrid(std::size_t rows, std::size_t columns, int32_t ecLevel);

    std::size_t rows() const { return rows_; }
    std::size_t columns() const { return columns_; }
    int32_t ecLevel() const { return ecLevel_; }
    const std::vector<BcPDF417CodewordVote>& cell(std::size_t row, std::size_t column) const {
        return cells_[row * columns_ + column];
    }

    // Places the codewords of one row candidate; false, adding nothing, when its row
    // indicators contradict the shape or name a row outside it. Points with a negative
    // coordinate are not kept.
    bool addRow(const std::vector<BcPdf417Codeword>& entries, KbVector2<int> startPoint, KbVector2<int> endPoint);
    // Whether a row indicator agrees with the shape; any other entry agrees.
    bool checkRowIndicator(const BcPdf417Codeword& entry) const;
    void placeRowCodewords(const std::vector<BcPdf417Codeword>& entries);
    // The most voted value of every data cell, row by row; empty cells give 0 and
    // their position among the codewords as an erasure.
    void collectCodewords(std::vector<int32_t>& codewords, std::vector<int32_t>& erasures) const;

    struct IndicatorCorners {
        // Top-left, top-right, bottom-right, bottom-left.
        std::array<KbVector2<int>, 4> quadrilateral;
        int32_t topLeftRow = -1;
        int32_t bottomLeftRow = -1;
        int32_t topRightRow = -1;
        int32_t bottomRightRow = -1;
    };
    // The mean image points where rows began and ended at their indicators, from the
    // first and last rows that have any; with sameRows, from rows that have both ends.
    // False when no top row lies above its bottom row.
    bool indicatorQuadrilateral(IndicatorCorners& corners, bool sameRows) const;

    const std::vector<std::vector<KbVector2<int>>>& leftPoints() const { return leftPoints_; }
    const std::vector<std::vector<KbVector2<int>>>& rightPoints() const { return rightPoints_; }
    const std::vector<std::vector<KbVector2<int>>>& endPoints() const { return endPoints_; }

private:
    void vote(int32_t row, int32_t column, int16_t value);
    int32_t indicatorRow(const BcPdf417Codeword& entry) const;

    std::size_t rows_;
    std::size_t columns_;
    int32_t ecLevel_;
    std::vector<std::vector<BcPDF417CodewordVote>> cells_;
    std::vector<std::vector<KbVector2<int>>> leftPoints_;
    std::vector<std::vector<KbVector2<int>>> rightPoints_;
    std::vector<std::vector<KbVector2<int>>> endPoints_;
};
