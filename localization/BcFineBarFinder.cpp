#include "localization/BcFineBarFinder.h"

#include "base/KbGrayPixels.h"
#include "base/KbIImage.h"
#include "base/KbPercentile.h"
#include "localization/BcBarBandFitter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using Point = KbVector2<float>;

// Cells of 4 x 4 pixels; a block is 2 x 2 cells, one on every cell, so that an 8 pixel
// high code fills whole blocks at any turn.
constexpr int cellSize = 4;
constexpr float blockSize = 2.0f * cellSize;
// The four directions of the second differences: across columns, across rows and the
// two diagonals.
enum Direction { horizontal, vertical, falling, rising };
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
// The blocks' orientation leans towards the nearer axis (by up to about fifteen degrees
// at a pitch of two pixels); the chain's own long axis must agree with it this well.
constexpr float orientationAgreement = 0.7f; // cosine of the doubled angle, about 23 degrees
// One block in this many, furthest out across a chain, is left out of its height.
constexpr size_t outlierShare = 10;
// The location is this many times as high as the band.
constexpr float readerRoom = 2.0f;

// Beside the four directions' second differences, a cell sums its squared first
// differences, across columns and rows.
constexpr size_t slopes = 4;

struct Cell {
    std::array<int32_t, 5> energy{};
    // The four directions' energies together.
    int32_t total = 0;
    // The sum of the squares of each pixel's second-difference energy.
    float peaks = 0;
};

// The second differences of one row along the four directions, each row of them apart so
// that the loops over a row run over plain arrays.
struct DifferenceRow {
    std::array<std::vector<int16_t>, 4> along;

    explicit DifferenceRow(size_t width) {
        for (auto& line : along)
            line.assign(width, 0);
    }

    // Row y needs the rows above and below it; the first and last pixel have none.
    void compute(const unsigned char* above, const unsigned char* row, const unsigned char* below, size_t width) {
        int16_t* h = along[horizontal].data();
        int16_t* v = along[vertical].data();
        int16_t* f = along[falling].data();
        int16_t* r = along[rising].data();
        // One direction to a loop: several written in one would each have to be checked
        // for overlap with the others before the loop could run in vector units.
        for (size_t x = 1; x + 1 < width; ++x)
            h[x] = int16_t(2 * row[x] - row[x - 1] - row[x + 1]);
        for (size_t x = 1; x + 1 < width; ++x)
            v[x] = int16_t(2 * row[x] - above[x] - below[x]);
        for (size_t x = 1; x + 1 < width; ++x)
            f[x] = int16_t(2 * row[x] - above[x - 1] - below[x + 1]);
        for (size_t x = 1; x + 1 < width; ++x)
            r[x] = int16_t(2 * row[x] - above[x + 1] - below[x - 1]);
    }
};

// A row's sums of the cells' energies, column by column.
struct RowSums {
    std::array<std::vector<int32_t>, 5> energy;
    std::vector<float> peaks;
    // The last row's energy of each pixel, summed over the four directions.
    std::vector<int32_t> total;

    explicit RowSums(size_t width) : peaks(width, 0.0f), total(width, 0) {
        for (auto& line : energy)
            line.assign(width, 0);
    }
    void clear() {
        for (auto& line : energy)
            std::fill(line.begin(), line.end(), 0);
        std::fill(peaks.begin(), peaks.end(), 0.0f);
    }
};

// Adds one row of pixels to the sums: the four directions' second differences, each
// smoothed (1 2 1) along the bars it answers to, squared; the square of their sum; and
// the squared first differences across columns and rows. The differences of the rows
// above and below give the smoothing across rows.
void addRow(const DifferenceRow& above, const DifferenceRow& here, const DifferenceRow& below,
            const unsigned char* __restrict row, const unsigned char* __restrict next, size_t from, size_t to,
            RowSums& sums) {
    const int16_t* __restrict hUp = above.along[horizontal].data();
    const int16_t* __restrict hHere = here.along[horizontal].data();
    const int16_t* __restrict hDown = below.along[horizontal].data();
    const int16_t* __restrict vHere = here.along[vertical].data();
    const int16_t* __restrict fUp = above.along[falling].data();
    const int16_t* __restrict fHere = here.along[falling].data();
    const int16_t* __restrict fDown = below.along[falling].data();
    const int16_t* __restrict rUp = above.along[rising].data();
    const int16_t* __restrict rHere = here.along[rising].data();
    const int16_t* __restrict rDown = below.along[rising].data();
    int32_t* __restrict hSum = sums.energy[horizontal].data();
    int32_t* __restrict vSum = sums.energy[vertical].data();
    int32_t* __restrict fSum = sums.energy[falling].data();
    int32_t* __restrict rSum = sums.energy[rising].data();
    int32_t* __restrict slopeSum = sums.energy[slopes].data();
    float* __restrict peakSum = sums.peaks.data();
    int32_t* __restrict total = sums.total.data();
    // Sixteen bits hold a smoothed difference (at most 2040), and their products widen
    // to 32 bits in a vector unit without a 32-bit multiply. Integers and floats apart,
    // and the first differences apart, keep each loop to one kind of vector work.
    for (size_t x = from; x < to; ++x) {
        const int16_t h = int16_t(hUp[x] + 2 * hHere[x] + hDown[x]);
        const int16_t v = int16_t(vHere[x - 1] + 2 * vHere[x] + vHere[x + 1]);
        // Along the bars of the falling diagonal: up and to the right, down and to the left.
        const int16_t f = int16_t(fUp[x + 1] + 2 * fHere[x] + fDown[x - 1]);
        const int16_t r = int16_t(rUp[x - 1] + 2 * rHere[x] + rDown[x + 1]);
        const int32_t hh = int32_t(h) * h, vv = int32_t(v) * v, ff = int32_t(f) * f, rr = int32_t(r) * r;
        hSum[x] += hh;
        vSum[x] += vv;
        fSum[x] += ff;
        rSum[x] += rr;
        total[x] = hh + vv + ff + rr;
    }
    for (size_t x = from; x < to; ++x) {
        const float energy = float(total[x]);
        peakSum[x] += energy * energy;
    }
    for (size_t x = from; x < to; ++x) {
        const int16_t across = int16_t(row[x + 1] - row[x]);
        const int16_t down = int16_t(next[x] - row[x]);
        slopeSum[x] += int32_t(across) * across + int32_t(down) * down;
    }
}

// The squared second differences of every pixel summed per cell, each smoothed along the
// bars it answers to (1 2 1 across its own direction): that keeps the ripple of bars
// standing across the direction and halves the noise and the ripple of other turns.
void cellEnergies(const KbIImage& image, const KbRectangle<int>& area, int columns, int rows, std::vector<Cell>& cells) {
    const KbGrayPixels gray(image);
    const size_t width = size_t(image.width());
    std::array<std::vector<unsigned char>, 3> pixels;
    for (auto& row : pixels)
        row.assign(width, 0);
    std::array<DifferenceRow, 3> differences{DifferenceRow(width), DifferenceRow(width), DifferenceRow(width)};
    RowSums sums(width);
    cells.assign(size_t(columns) * size_t(rows), Cell{});
    const int left = std::max(area.x, 2);
    const int right = std::min(area.x + columns * cellSize, image.width() - 2);
    const int top = std::max(area.y, 2);
    const int bottom = std::min(area.y + rows * cellSize, image.height() - 2);
    if (top >= bottom || left >= right)
        return;
    // pixels holds rows y - 1, y and y + 1 of the differences' row y, turning round.
    const auto load = [&](int y, DifferenceRow& into) {
        std::rotate(pixels.begin(), pixels.begin() + 1, pixels.end());
        gray.copyRow(y + 1, pixels[2].data());
        into.compute(pixels[0].data(), pixels[1].data(), pixels[2].data(), width);
    };
    gray.copyRow(top - 2, pixels[1].data());
    gray.copyRow(top - 1, pixels[2].data());
    load(top - 1, differences[1]);
    load(top, differences[2]);
    for (int y = top; y < bottom; ++y) {
        std::rotate(differences.begin(), differences.begin() + 1, differences.end());
        load(y + 1, differences[2]);
        // pixels holds rows y, y + 1 and y + 2 now.
        addRow(differences[0], differences[1], differences[2], pixels[0].data(), pixels[1].data(), size_t(left),
               size_t(right), sums);
        // A cell's rows are summed; at its last row the sums go to the cells.
        if ((y - area.y) % cellSize != cellSize - 1 && y + 1 < bottom)
            continue;
        // Sums outside [left, right) stay zero.
        static_assert(cellSize == 4, "a cell sums four columns");
        Cell* row = cells.data() + size_t((y - area.y) / cellSize) * size_t(columns);
        for (size_t d = 0; d < sums.energy.size(); ++d) {
            const int32_t* sum = sums.energy[d].data() + area.x;
            for (int column = 0; column < columns; ++column, sum += cellSize)
                row[column].energy[d] += sum[0] + sum[1] + sum[2] + sum[3];
        }
        for (int column = 0; column < columns; ++column)
            row[column].total = row[column].energy[horizontal] + row[column].energy[vertical] +
                                row[column].energy[falling] + row[column].energy[rising];
        const float* peak = sums.peaks.data() + area.x;
        for (int column = 0; column < columns; ++column, peak += cellSize)
            row[column].peaks += peak[0] + peak[1] + peak[2] + peak[3];
        sums.clear();
    }
}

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

// The mean energy of each block, summed over the four directions.
void blockEnergies(const std::vector<Cell>& cells, int cellColumns, int columns, int rows, std::vector<float>& energies) {
    energies.resize(size_t(columns) * size_t(rows));
    for (int by = 0; by < rows; ++by) {
        const Cell* top = cells.data() + size_t(by) * size_t(cellColumns);
        const Cell* bottom = top + cellColumns;
        float* energy = energies.data() + size_t(by) * size_t(columns);
        for (int bx = 0; bx < columns; ++bx)
            energy[bx] = float(top[bx].total + top[bx + 1].total + bottom[bx].total + bottom[bx + 1].total) /
                         (blockSize * blockSize);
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

// The orientations of the blocks with fine bars, zero elsewhere; the blocks' other sums
// are taken only where the energy is there.
void barOrientations(const std::vector<Cell>& cells, int cellColumns, int columns, const std::vector<float>& energies,
                     std::vector<float>& sample, std::vector<Point>& orientations) {
    const float typical = typicalEnergy(energies, sample);
    const float threshold = std::max(minimumEnergy, energyOverTypical * typical);
    const float clear = clearOverTypical * typical;
    const float strong = strongOverTypical * typical;
    orientations.assign(energies.size(), Point{});
    for (size_t i = 0; i < energies.size(); ++i) {
        if (energies[i] < threshold)
            continue;
        const Block block(cells, cellColumns, int(i % size_t(columns)), int(i / size_t(columns)));
        const Point doubled = block.doubled();
        const float spread = std::sqrt(kbSquaredLength(doubled));
        const bool alongAxis = std::fabs(doubled.x) >= axisAlignment * spread;
        const float anisotropy = alongAxis && energies[i] >= strong ? axisAnisotropy
                                 : energies[i] < clear               ? minimumAnisotropy
                                                                     : clearAnisotropy;
        if (block.fineness() >= minimumFineness && block.peakiness() <= maximumPeakiness &&
            spread >= anisotropy * block.sum())
            orientations[i] = doubled * (1.0f / spread);
    }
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
    if (length < minimumChainLength || length < minimumChainElongation * coreHeight)
        return std::nullopt;
    const Point centre = mean + along * (0.5f * (minAlong + maxAlong));
    return BcBarChain{centre, along, length, coreHeight};
}

// A frame's cells and blocks, kept from frame to frame by each thread that looks: fresh
// memory for them costs a page fault per page on every frame, more than the work itself.
struct Workspace {
    std::vector<Cell> cells;
    std::vector<float> energies;
    std::vector<float> sample;
    std::vector<Point> orientations;
};
thread_local Workspace workspace;

} // namespace

std::vector<BcBarChain> bcFindFineBarChains(const KbIImage& image, const KbRectangle<int>& area) {
    std::vector<BcBarChain> found;
    const int cellColumns = area.width / cellSize;
    const int cellRows = area.height / cellSize;
    if (cellColumns < 2 || cellRows < 2)
        return found;
    Workspace& work = workspace;
    cellEnergies(image, area, cellColumns, cellRows, work.cells);
    const int columns = cellColumns - 1;
    const int rows = cellRows - 1;
    blockEnergies(work.cells, cellColumns, columns, rows, work.energies);
    barOrientations(work.cells, cellColumns, columns, work.energies, work.sample, work.orientations);
    const std::vector<Point>& orientations = work.orientations;
    const Point corner{float(area.x), float(area.y)};
    const BcBarBandFitter fitter(image, area);
    for (const std::vector<int>& members : bcJoinBarBlocks(orientations, columns, rows, joinReach))
        if (const std::optional<BcBarChain> chain = chainRectangle(orientations, members, columns, corner))
            if (std::optional<BcBarChain> band = fitter.fit(*chain)) {
                // The reader finds the bars' ends inside the location: it gets the band's
                // height again as room, half above and half below.
                band->height *= readerRoom;
                found.push_back(*band);
            }
    return found;
}
