#include "localization/BcFineBarFinder.h"

#include "base/KbIImage.h"
#include "base/KbPercentile.h"
#include "localization/BcBarBandFitter.h"
#include "localization/BcFineBarCells.h"
#include "localization/BcTileMoments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using Point = KbVector2<float>;
using Cell = BcFineBarCell;
constexpr size_t horizontal = Cell::horizontal;
constexpr size_t vertical = Cell::vertical;
constexpr size_t falling = Cell::falling;
constexpr size_t rising = Cell::rising;
constexpr size_t slopes = Cell::slopes;

// Cells of 4 x 4 pixels; a block is 2 x 2 cells, one on every cell, so that an 8 pixel
// high code fills whole blocks at any turn.
constexpr int cellSize = kFineBarCellSize;
constexpr float blockSize = 2.0f * cellSize;
// Mean squared smoothed second difference (summed over the four directions) of a block
// of fine bars rather than of noise of a few grey levels, and how many times that of the
// typical block it must reach.
constexpr float minimumEnergy = 4000.0f;
constexpr float energyOverTypical = 1.25f;
// The typical block is the median of one block in this many.
constexpr size_t typicalSampling = 4;
// How much the second differences one way outweigh the others (0 to 1): fine bars alone
// give 0.9, noise and flat texture near 0. In strong noise the bars keep only about 0.25;
// a block that stands clearly above the typical one must show more, so that the edges
// of blobs and labels beside a code, strong and only roughly one way, stay apart from it.
// Not much more: blocks over a code at a pitch of two pixels and the edge of its label
// keep little above a quarter.
constexpr float minimumAnisotropy = 0.2f;
constexpr float clearOverTypical = 4.0f;
constexpr float clearAnisotropy = 0.25f;
// Bars along an axis reach at most a third: the diagonals' differences see their ripple as
// fully as the one across them. Noise, and the sharp ends of ascenders and descenders
// (KIX gathers them in fours), take them below the thresholds above; a block turned
// within about ten degrees of an axis needs less where its energy stands out from the
// typical block's, as a code's does and noise's rarely.
constexpr float axisAnisotropy = 0.12f;
constexpr float strongOverTypical = 2.0f;
constexpr float axisAlignment = 0.94f; // cosine of the doubled angle, about ten degrees
// The fineness of a block of bars: at a pitch of two pixels 16 (at 45 degrees) to 64 (along
// an axis), at three pixels 48 and more, noise 36; bars eight pixels apart give 9, and
// smooth shading far less.
constexpr float minimumFineness = 12.0f;
constexpr float maximumPeakiness = 3.5f;
constexpr int joinReach = 3;
constexpr size_t minimumBlocks = 4;
// A chain may be a piece of a code, which the band's fit takes out to its ends.
constexpr float minimumChainLength = 24.0f;
constexpr float minimumChainElongation = 2.0f;
// A 4-state code of fine bars is about four bar pitches high, under 20 pixels; the edges
// of a label beside it thicken its chain to under 50. Rows of bars higher than this, as
// of linear codes, hold no such code: the fit of their band is left out.
constexpr float maximumChainHeight = 64.0f;
// The blocks' orientation leans towards the nearer axis (by up to about fifteen degrees
// at a pitch of two pixels); the chain's own long axis must agree with it this well.
constexpr float orientationAgreement = 0.7f; // cosine of the doubled angle, about 23 degrees
// One block in this many, furthest out across a chain, is left out of its height.
constexpr size_t outlierShare = 10;
// The location is this many times as high as the band.
constexpr float readerRoom = 2.0f;

// A block's sums over its 2 x 2 cells.
struct Block {
    std::array<float, 5> energy{};
    float peaks = 0;

    Block(const std::vector<Cell>& cells, int cellColumns, int bx, int by) {
        for (const int dy : {0, 1})
            for (const int dx : {0, 1}) {
                const Cell& cell = cells[size_t(by + dy) * size_t(cellColumns) + size_t(bx + dx)];
                for (size_t d = 0; d < energy.size(); ++d)
                    energy[d] += float(cell.energy[d]);
                peaks += cell.peaks;
            }
    }
    float sum() const { return energy[horizontal] + energy[vertical] + energy[falling] + energy[rising]; }
    // The energy over that of the first differences: high for bars of a few pixels'
    // pitch and for noise, low for smooth shading and the edges of wide shapes.
    float fineness() const { return energy[slopes] > 0.0f ? sum() / energy[slopes] : 0.0f; }
    // The mean of the squares of the pixels' energies over the square of their mean:
    // about 1 where the energy spreads over the block, as over fine bars and noise, and
    // several times that where it gathers on a few lines, as on the edges of wider bars
    // and the creases of shading.
    float peakiness() const { return sum() > 0.0f ? peaks * blockSize * blockSize / (sum() * sum()) : 0.0f; }
    // The doubled angle of the way the second differences are strongest.
    Point doubled() const { return {energy[horizontal] - energy[vertical], energy[falling] - energy[rising]}; }
};

// The mean energy of the block whose top left cell is `corner`, summed over the four
// directions.
float blockEnergy(const Cell* corner, int cellColumns) {
    const Cell* bottom = corner + cellColumns;
    return float(corner[0].total + corner[1].total + bottom[0].total + bottom[1].total) / (blockSize * blockSize);
}

// The mean energy of every block, all cells summed.
void blockEnergies(const std::vector<Cell>& cells, int cellColumns, int columns, int rows, std::vector<float>& energies) {
    energies.resize(size_t(columns) * size_t(rows));
    for (int by = 0; by < rows; ++by) {
        const Cell* top = cells.data() + size_t(by) * size_t(cellColumns);
        float* energy = energies.data() + size_t(by) * size_t(columns);
        for (int bx = 0; bx < columns; ++bx)
            energy[bx] = blockEnergy(top + bx, cellColumns);
    }
}

// The median of a sample of the energies: every few blocks tell it as well as all.
float typicalEnergy(const std::vector<float>& energies, std::vector<float>& sample) {
    sample.clear();
    for (size_t i = 0; i < energies.size(); i += typicalSampling)
        sample.push_back(energies[i]);
    if (sample.empty())
        return 0.0f;
    return kbPartialPercentile(sample, 50);
}

// What a block's energy is judged against, from the typical block's.
struct Levels {
    float threshold;
    float clear;
    float strong;

    explicit Levels(float typical)
        : threshold(std::max(minimumEnergy, energyOverTypical * typical)), clear(clearOverTypical * typical),
          strong(strongOverTypical * typical) {}
};

// Sets the orientation of block i, whose energy reaches the threshold, when it holds fine
// bars.
void judgeBlock(const std::vector<Cell>& cells, int cellColumns, int columns, size_t i, float energy,
                const Levels& levels, BcBarOrientations& orientations) {
    const Block block(cells, cellColumns, int(i % size_t(columns)), int(i / size_t(columns)));
    const Point doubled = block.doubled();
    const float spread = std::sqrt(kbSquaredLength(doubled));
    const bool alongAxis = std::fabs(doubled.x) >= axisAlignment * spread;
    const float anisotropy = alongAxis && energy >= levels.strong ? axisAnisotropy
                             : energy < levels.clear              ? minimumAnisotropy
                                                                  : clearAnisotropy;
    if (block.fineness() >= minimumFineness && block.peakiness() <= maximumPeakiness &&
        spread >= anisotropy * block.sum())
        orientations.set(i, doubled * (1.0f / spread));
}

// The rectangle around a chain of blocks, along the chain's own long axis, when it is
// long, thin, and its bars stand across that axis.
std::optional<BcBarChain> chainRectangle(const std::vector<Point>& orientations, const std::vector<int>& members,
                                         int columns, Point corner) {
    if (members.size() < minimumBlocks)
        return std::nullopt;
    Point mean;
    Point doubledSum;
    std::vector<Point> centres;
    for (const int i : members) {
        centres.push_back(corner + Point{float(i % columns * cellSize), float(i / columns * cellSize)} +
                          Point{0.5f * blockSize, 0.5f * blockSize});
        mean = mean + centres.back();
        doubledSum = doubledSum + orientations[size_t(i)];
    }
    mean = mean * (1.0f / float(centres.size()));
    float xx = 0, yy = 0, xy = 0;
    for (const Point& c : centres) {
        xx += (c.x - mean.x) * (c.x - mean.x);
        yy += (c.y - mean.y) * (c.y - mean.y);
        xy += (c.x - mean.x) * (c.y - mean.y);
    }
    const Point axisDoubled{xx - yy, 2.0f * xy};
    const float axisNorm = std::sqrt(kbSquaredLength(axisDoubled));
    const float barsNorm = std::sqrt(kbSquaredLength(doubledSum));
    if (axisNorm <= 0.0f || barsNorm <= 0.0f ||
        kbDot(axisDoubled, doubledSum) < orientationAgreement * axisNorm * barsNorm)
        return std::nullopt;
    const float angle = 0.5f * std::atan2(axisDoubled.y, axisDoubled.x);
    const Point along{std::cos(angle), std::sin(angle)};
    const Point across{-along.y, along.x};
    float minAlong = std::numeric_limits<float>::max();
    float maxAlong = std::numeric_limits<float>::lowest();
    std::vector<float> acrossCentres;
    for (const Point& c : centres) {
        minAlong = std::min(minAlong, kbDot(c - mean, along));
        maxAlong = std::max(maxAlong, kbDot(c - mean, along));
        acrossCentres.push_back(kbDot(c - mean, across));
    }
    std::sort(acrossCentres.begin(), acrossCentres.end());
    const size_t outliers = acrossCentres.size() / outlierShare;
    const float coreHeight = acrossCentres[acrossCentres.size() - 1 - outliers] - acrossCentres[outliers] + blockSize;
    const float length = maxAlong - minAlong + blockSize;
    if (length < minimumChainLength || length < minimumChainElongation * coreHeight ||
        coreHeight > maximumChainHeight)
        return std::nullopt;
    const Point centre = mean + along * (0.5f * (minAlong + maxAlong));
    return BcBarChain{centre, along, length, coreHeight};
}

// Every this many cells across and down, a block shows whether the area is mostly
// smooth; under this share of smooth ones it is taken as busy.
constexpr int probeStep = 8;
constexpr double probedSmoothShare = 0.4;

// Blocks whose typical energy is at most this leave every block that reaches
// minimumEnergy above the energies that the anisotropy rules compare with.
constexpr float quietTypical = minimumEnergy / clearOverTypical;

// A frame's cells and blocks, kept from frame to frame by each thread that looks: fresh
// memory for them costs a page fault per page on every frame, more than the work itself.
struct Workspace {
    std::vector<Cell> cells;
    std::vector<float> energies;
    std::vector<float> sample;
    std::vector<Point> orientations;
    std::vector<uint8_t> needed;
    std::vector<double> cellBounds;
    std::vector<double> blockBounds;
    std::vector<size_t> candidates;
};
thread_local Workspace workspace;

// The cells whose sums are needed (work.needed), when the frame's smooth areas tell that
// its typical block is quiet: those of the blocks that may reach minimumEnergy
// (work.candidates), by the bound that the pixels' deviations over the cells around a
// cell put on its energy. False when the typical block may be busier, and every cell is
// needed.
bool neededCells(const BcTileMoments& moments, const KbIImage& image, const KbRectangle<int>& area, int columns,
                 int rows, Workspace& work) {
    const int cellColumns = moments.columns();
    const int cellRows = moments.rows();
    // An area beyond the image has no moments.
    if (cellColumns != columns + 1 || cellRows != rows + 1)
        return false;
    // A block is quiet where each of its four cells' totals stays below this.
    constexpr double quietCell = quietTypical * blockSize * blockSize / 4.0;
    // Where a look at a few blocks finds most of them busy, as in a noisy frame, the
    // typical block is too; bounding every cell would be work for nothing. The tiles a
    // block's cells reach over bound each cell's deviation.
    if (moments.smoothShare(4, 4, probeStep, quietCell / kFineBarLargestResponse) < probedSmoothShare)
        return false;
    std::vector<double>& cellBounds = work.cellBounds;
    bcFineBarCellBounds(moments, area, image.width(), image.height(), quietCell, cellBounds);
    work.candidates.clear();
    if (std::all_of(cellBounds.begin(), cellBounds.end(), [](double bound) { return bound < quietCell; }))
        return true;
    std::vector<double>& blockBounds = work.blockBounds;
    blockBounds.resize(size_t(columns) * size_t(rows));
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const double* top = cellBounds.data() + size_t(by) * size_t(cellColumns) + size_t(bx);
            const double* bottom = top + cellColumns;
            blockBounds[size_t(by) * size_t(columns) + size_t(bx)] =
                (top[0] + top[1] + bottom[0] + bottom[1]) / (blockSize * blockSize);
        }
    // The median of the sampled blocks is quiet when more than half of them are.
    size_t sampled = 0;
    size_t quiet = 0;
    for (size_t i = 0; i < blockBounds.size(); i += typicalSampling) {
        ++sampled;
        quiet += blockBounds[i] <= quietTypical;
    }
    if (quiet < sampled / 2 + 1)
        return false;
    work.needed.assign(size_t(cellColumns) * size_t(cellRows), 0);
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = size_t(by) * size_t(columns) + size_t(bx);
            if (blockBounds[i] < minimumEnergy)
                continue;
            work.candidates.push_back(i);
            for (const int dy : {0, 1})
                for (const int dx : {0, 1})
                    work.needed[size_t(by + dy) * size_t(cellColumns) + size_t(bx + dx)] = 1;
        }
    return true;
}

} // namespace

std::vector<BcBarChain> bcFindFineBarChains(const KbIImage& image, const KbRectangle<int>& area,
                                            const BcTileMoments& moments) {
    std::vector<BcBarChain> found;
    const int cellColumns = area.width / cellSize;
    const int cellRows = area.height / cellSize;
    if (cellColumns < 2 || cellRows < 2)
        return found;
    Workspace& work = workspace;
    const int columns = cellColumns - 1;
    const int rows = cellRows - 1;
    const bool someCells = neededCells(moments, image, area, columns, rows, work);
    // No block may reach the least threshold: no bars.
    if (someCells && work.candidates.empty())
        return found;
    bcFineBarCellSums(image, area, cellColumns, cellRows, someCells ? &work.needed : nullptr, work.cells);
    BcBarOrientations orientations(work.orientations, size_t(columns) * size_t(rows));
    // Where the typical block is quiet it is at most quietTypical, and every block that may
    // reach the least threshold is judged as it would be against the typical block itself.
    float typical = quietTypical;
    if (!someCells) {
        // Any block may hold bars: those whose energy reaches the threshold, which the
        // typical block sets, are looked at closely.
        blockEnergies(work.cells, cellColumns, columns, rows, work.energies);
        typical = typicalEnergy(work.energies, work.sample);
        const float threshold = Levels(typical).threshold;
        work.candidates.clear();
        for (size_t i = 0; i < work.energies.size(); ++i)
            if (work.energies[i] >= threshold)
                work.candidates.push_back(i);
    }
    const Levels levels(typical);
    for (const size_t i : work.candidates) {
        const size_t corner = i / size_t(columns) * size_t(cellColumns) + i % size_t(columns);
        const float energy = blockEnergy(work.cells.data() + corner, cellColumns);
        if (energy >= levels.threshold)
            judgeBlock(work.cells, cellColumns, columns, i, energy, levels, orientations);
    }
    const Point corner{float(area.x), float(area.y)};
    const BcBarBandFitter fitter(image, area);
    for (const std::vector<int>& members : bcJoinBarBlocks(orientations, columns, rows, joinReach))
        if (const std::optional<BcBarChain> chain = chainRectangle(orientations.all(), members, columns, corner))
            if (std::optional<BcBarChain> band = fitter.fit(*chain)) {
                // The reader finds the bars' ends inside the location: it gets the band's
                // height again as room, half above and half below.
                band->height *= readerRoom;
                found.push_back(*band);
            }
    return found;
}
