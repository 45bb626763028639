#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/qrcode/AlignmentPattern.h"

#include <array>
#include <optional>
#include <vector>

namespace zxing::qrcode {

// Looks for one alignment pattern (dark module, light ring, dark ring) near
// a predicted position, in windows of 4, 8 and 16 module sizes around it.
// The owner sets image and moduleSize (not 0) before each search.
class AlignmentPatternFinder {
public:
    using RunCounts = std::array<int, 3>;  // white, black centre, white

    std::optional<AlignmentPattern> find(int estimatedX, int estimatedY);

    const BitMatrix* image = nullptr;
    float moduleSize = 0;
    std::vector<AlignmentPattern> candidates;

private:
    std::optional<AlignmentPattern> searchRegion(int startX, int startY, int width, int height);
    std::optional<AlignmentPattern> considerCenter(const RunCounts& counts, int row, int endColumn);
    float checkColumn(int startRow, int column, const RunCounts& rowCounts, int rowTotal) const;
    bool refineByContours(const RunCounts& counts, float& cj, float& ci) const;
    bool runsMatchModule(const RunCounts& counts) const;
};

}  // namespace zxing::qrcode
