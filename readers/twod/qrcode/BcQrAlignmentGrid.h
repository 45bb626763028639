#pragma once

#include "base/KbHomography.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/qrcode/BcQrGridEstimate.h"

#include <array>
#include <optional>
#include <vector>

// One alignment position of a QR symbol, or one of the three finder centres
// at the grid's top-left, top-right and bottom-left corners.
struct BcQrAlignmentGridEntry {
    uint8_t kind = 0;  // 1 for a finder centre, 0 for an alignment position
    int cellX = 0;
    int cellY = 0;
    KbVector2<float> point;
    bool found = false;
};

// Row r, column c stands for the alignment centre at module cell
// (coordinate[c], coordinate[r]) of the version.
using BcQrAlignmentGrid = std::vector<std::vector<BcQrAlignmentGridEntry>>;

// Searches every alignment pattern that a version predicts through the
// finder-based homography.
class BcQrAlignmentGridBuilder {
public:
    BcQrAlignmentGridBuilder(BcQrGridEstimate& estimate, const KbHomography& h);

    BcQrAlignmentGrid buildGrid(const zxing::qrcode::Version& version);
    void initGrid(size_t n, BcQrAlignmentGrid& grid) const;
    // Of two neighbouring entries that found the same pattern, the one much
    // nearer to its own prediction keeps it.
    bool keepBetterDuplicate(size_t column, size_t row, BcQrAlignmentGrid& grid,
                             const std::vector<std::vector<KbVector2<float>>>& predicted) const;

    BcQrGridEstimate& estimate;
    KbHomography h;
    float duplicateRadiusSquared = 0;
    int dimension;
};

// Piecewise sampling of a large symbol: each cell of the alignment grid
// through its own four-point homography.
std::optional<zxing::Ref<zxing::DetectorResult>> sampleWithAlignmentGrid(BcQrGridEstimate& estimate);
// The grid of the estimated version or of a neighbour with one alignment
// pattern more or fewer per side, whichever spaces its patterns most evenly.
std::optional<BcQrAlignmentGrid> chooseGridVersion(BcQrGridEstimate& estimate, const KbHomography& h);
// How unevenly the found entries are spaced along the rows: the largest
// change between consecutive squared spacings; 0 for a perfectly regular
// grid, the largest float when no row has three found entries.
float alignmentGridScore(const BcQrAlignmentGrid& grid);
std::optional<const zxing::qrcode::Version*> confirmVersionByTiming(const BcQrGridEstimate& estimate,
                                                                   const BcQrAlignmentGrid& grid);
void completeGrid(const zxing::qrcode::Version& version, BcQrAlignmentGrid& grid);
bool sampleGridCells(const zxing::BitMatrix& image, const BcQrAlignmentGrid& grid,
                     const zxing::qrcode::Version& version, std::array<KbVector2<float>, 4>& corners,
                     zxing::BitMatrix& destination);
std::optional<KbHomography> cellHomography(size_t column, size_t row, const BcQrAlignmentGrid& grid);
std::optional<KbHomography> fourPointHomography(const std::array<BcQrAlignmentGridEntry, 4>& entries);
