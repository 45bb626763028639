/*
 * Gathers the codewords of one PDF417 symbol from many row candidates by voting. addRow checks a
 * candidate's row indicators against the symbol's shape, stores its end points under the rows they
 * name, and lets placeRowCodewords walk the entries, following cluster changes from row to row and
 * voting in each cell. Once the rows are in, collectCodewords reads the winners and erasures, and
 * indicatorQuadrilateral turns the stored end points into corners.
 */
#include "readers/multiline/BcPDF417CodewordGrid.h"

#include "base/KbNumeric.h"

#include <limits>

namespace {

bool isUsable(const BcPdf417Codeword& entry) {
    return entry.flag == BcPdf417Codeword::kInner || entry.flag == BcPdf417Codeword::kFirstForward ||
           entry.flag == BcPdf417Codeword::kFirstBackward;
}

// A turn of the cluster that leads to the row above when reading forwards.
bool stepsUp(int previous, int current) {
    return (previous == 0 && current == 6) || (previous == 3 && current == 0) || (previous == 6 && current == 3);
}

// Divides by the number of points, so the list must not be empty; callers pick rows that have
// points. The 64-bit sums keep many large coordinates from overflowing.
KbVector2<int> meanOf(const std::vector<KbVector2<int>>& points) {
    int64_t x = 0;
    int64_t y = 0;
    for (const KbVector2<int>& p : points) {
        x += p.x;
        y += p.y;
    }
    const auto n = static_cast<int64_t>(points.size());
    return {static_cast<int>(x / n), static_cast<int>(y / n)};
}

} // namespace

BcPDF417CodewordGrid::BcPDF417CodewordGrid(std::size_t rows, std::size_t columns, int32_t ecLevel)
    : rows_(rows), columns_(columns), ecLevel_(ecLevel), cells_(rows * columns), leftPoints_(rows),
      rightPoints_(rows), endPoints_(rows) {}

int32_t BcPDF417CodewordGrid::indicatorRow(const BcPdf417Codeword& entry) const {
    // Each group of three rows shares value / 30 and the cluster tells its rows apart: value 65 in
    // cluster 3 is row 2 * 3 + 1 = 7, counted from 0.
    return (entry.value / 30) * 3 + entry.cluster / 3;
}

// An indicator carries one of three facts about the symbol, chosen by its cluster and side, so a
// single one can only be checked against part of the shape.
bool BcPDF417CodewordGrid::checkRowIndicator(const BcPdf417Codeword& entry) const {
    const bool left = entry.flag == BcPdf417Codeword::kFirstForward;
    if (!left && entry.flag != BcPdf417Codeword::kFirstBackward)
        return true;
    const auto rows = static_cast<int32_t>(rows_);
    const auto columns = static_cast<int32_t>(columns_);
    const int32_t v = entry.value % 30;
    // Only the group count is held here: 10, 11 and 12 rows all need v = 3. The remainder is
    // checked by levelFits.
    const auto rowGroupFits = [&] { return v * 3 + 1 == rows - (rows - 1) % 3; };
    // The value joins the level and the remainder of the rows: 11 rows at level 2 need v = 2 * 3 +
    // 1 = 7.
    const auto levelFits = [&] { return v % 3 == (rows - 1) % 3 && v / 3 == ecLevel_; };
    // columns_ counts both indicator columns, so 4 data columns make 6 and need v = 3.
    const auto columnsFit = [&] { return v + 3 == columns; };
    switch (entry.cluster) {
    case 0:
        return left ? rowGroupFits() : columnsFit();
    case 3:
        return left ? levelFits() : rowGroupFits();
    case 6:
        return left ? columnsFit() : levelFits();
    default:
        return false;
    }
}

bool BcPDF417CodewordGrid::addRow(const std::vector<BcPdf417Codeword>& entries, KbVector2<int> startPoint,
                                  KbVector2<int> endPoint) {
    if (entries.empty())
        return false;
    const BcPdf417Codeword& first = entries.front();
    const BcPdf417Codeword& last = entries.back();
    const bool startsLeft = first.flag == BcPdf417Codeword::kFirstForward;
    const bool endsRight = last.flag == BcPdf417Codeword::kFirstBackward;
    // One end has to anchor the row: either a left indicator that fits, or a right one, which is
    // checked next.
    if (startsLeft ? !checkRowIndicator(first) : !endsRight)
        return false;
    if (endsRight && !checkRowIndicator(last))
        return false;

    const int32_t leftRow = startsLeft ? indicatorRow(first) : -1;
    int32_t endRow = -1;
    std::vector<std::vector<KbVector2<int>>>* endList = nullptr;
    // A terminator in the last column carries no row number, so the end point goes to the row
    // named at the left. That row is known here, since a candidate without a left indicator must
    // end in a right one.
    if (last.flag == BcPdf417Codeword::kTerminator && entries.size() == columns_) {
        endRow = leftRow;
        endList = &endPoints_;
    } else if (endsRight) {
        endRow = indicatorRow(last);
        endList = &rightPoints_;
    }
    const auto rows = static_cast<int32_t>(rows_);
    // Both rows are tested before anything is stored, so a rejected candidate leaves the grid
    // unchanged.
    if (leftRow >= rows || endRow >= rows)
        return false;

    const auto known = [](KbVector2<int> p) { return p.x >= 0 && p.y >= 0; };
    if (leftRow >= 0 && known(startPoint))
        leftPoints_[static_cast<std::size_t>(leftRow)].push_back(startPoint);
    if (endRow >= 0 && endList != nullptr && known(endPoint))
        (*endList)[static_cast<std::size_t>(endRow)].push_back(endPoint);
    placeRowCodewords(entries);
    return true;
}

// Starts at the end whose indicator names the row: forwards from column 0, or backwards from the
// last column when there is no left indicator. The entries must not be empty.
void BcPDF417CodewordGrid::placeRowCodewords(const std::vector<BcPdf417Codeword>& entries) {
    const bool forward = entries.front().flag == BcPdf417Codeword::kFirstForward;
    const auto count = static_cast<int32_t>(entries.size());
    const int32_t step = forward ? 1 : -1;
    int32_t index = forward ? 0 : count - 1;
    int32_t column = forward ? 0 : static_cast<int32_t>(columns_) - 1;
    int32_t row = indicatorRow(entries[static_cast<std::size_t>(index)]);
    int32_t previousCluster = -1;
    int32_t direction = 0;
    int32_t rowShift = 0;
    for (; index >= 0 && index < count; index += step, column += step) {
        const BcPdf417Codeword& entry = entries[static_cast<std::size_t>(index)];
        if (!isUsable(entry)) {
            // An unusable entry still takes up its column, and the row moves on by the same shift
            // as at the entry before.
            row += rowShift;
            continue;
        }
        const int32_t cluster = entry.cluster;
        if (previousCluster < 0)
            previousCluster = cluster;
        // The first change sets the direction: cluster 0 to 3 goes down a row, 0 to 6 goes up.
        // Further changes in a row keep it, as a slanting line does not turn back; two equal
        // clusters in succession clear it.
        if (cluster == previousCluster)
            direction = 0;
        else if (direction != 1)
            direction = (stepsUp(previousCluster, cluster) || direction == -1) ? -1 : 1;
        rowShift = kbCircularDistance(cluster / 3, previousCluster / 3, 3);
        if (direction == -1)
            rowShift = -rowShift;
        row += rowShift;
        previousCluster = cluster;

        // The cluster has to match the row that was reached, for instance 3 for row 7; otherwise
        // the walk has lost its row and the value would be counted in the wrong cell.
        if (entry.value != BcPdf417Codeword::kNoValue && cluster == (row % 3) * 3 && row >= 0)
            vote(row, column, static_cast<int16_t>(entry.value));
    }
}

void BcPDF417CodewordGrid::vote(int32_t row, int32_t column, int16_t value) {
    // A slanting walk may leave the grid at the top or bottom; its codewords there are dropped.
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= rows_ || static_cast<std::size_t>(column) >= columns_)
        return;
    std::vector<BcPDF417CodewordVote>& cell = cells_[static_cast<std::size_t>(row) * columns_ + static_cast<std::size_t>(column)];
    for (BcPDF417CodewordVote& seen : cell) {
        if (seen.value != value)
            continue;
        // A counter that wrapped would hand the cell to a value seen once.
        if (seen.votes < std::numeric_limits<uint8_t>::max())
            ++seen.votes;
        return;
    }
    cell.push_back({value, 1});
}

void BcPDF417CodewordGrid::collectCodewords(std::vector<int32_t>& codewords, std::vector<int32_t>& erasures) const {
    codewords.clear();
    erasures.clear();
    if (columns_ < 3)
        return;
    for (std::size_t row = 0; row < rows_; ++row) {
        // Skips the indicator columns. With 5 columns each row gives 3 codewords, so an empty cell
        // at row 2, column 1 becomes erasure 6. On equal votes the value seen first wins.
        for (std::size_t column = 1; column + 1 < columns_; ++column) {
            const std::vector<BcPDF417CodewordVote>& votes = cell(row, column);
            const BcPDF417CodewordVote* best = nullptr;
            for (const BcPDF417CodewordVote& v : votes)
                if (best == nullptr || v.votes > best->votes)
                    best = &v;
            if (best == nullptr)
                erasures.push_back(static_cast<int32_t>(codewords.size()));
            codewords.push_back(best == nullptr ? 0 : best->value);
        }
    }
}

bool BcPDF417CodewordGrid::indicatorQuadrilateral(IndicatorCorners& corners, bool sameRows) const {
    bool anyRight = false;
    for (const auto& points : rightPoints_)
        anyRight = anyRight || !points.empty();
    // The two kinds of end point are not mixed: those at terminators serve only when no row has a
    // point at a right indicator.
    const std::vector<std::vector<KbVector2<int>>>& right = anyRight ? rightPoints_ : endPoints_;

    const auto rows = static_cast<int32_t>(rows_);
    const auto firstRow = [&](auto&& has) {
        for (int32_t r = 0; r < rows; ++r)
            if (has(static_cast<std::size_t>(r)))
                return r;
        return -1;
    };
    const auto lastRow = [&](auto&& has) {
        for (int32_t r = rows - 1; r >= 0; --r)
            if (has(static_cast<std::size_t>(r)))
                return r;
        return -1;
    };
    const auto hasLeft = [&](std::size_t r) { return !leftPoints_[r].empty() && (!sameRows || !right[r].empty()); };
    const auto hasRight = [&](std::size_t r) { return !right[r].empty() && (!sameRows || !leftPoints_[r].empty()); };
    corners.topLeftRow = firstRow(hasLeft);
    corners.bottomLeftRow = lastRow(hasLeft);
    corners.topRightRow = firstRow(hasRight);
    corners.bottomRightRow = lastRow(hasRight);
    // Each side needs points in two different rows to span a height. A side without any has -1 and
    // fails too; the row numbers are then already overwritten, the quadrilateral is not.
    if (corners.topLeftRow < 0 || corners.topRightRow < 0 || corners.topLeftRow >= corners.bottomLeftRow ||
        corners.topRightRow >= corners.bottomRightRow)
        return false;
    const auto at = [](const std::vector<std::vector<KbVector2<int>>>& lists, int32_t row) {
        return meanOf(lists[static_cast<std::size_t>(row)]);
    };
    corners.quadrilateral = {at(leftPoints_, corners.topLeftRow), at(right, corners.topRightRow),
                             at(right, corners.bottomRightRow), at(leftPoints_, corners.bottomLeftRow)};
    return true;
}
