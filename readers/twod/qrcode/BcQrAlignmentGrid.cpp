/*
 * Samples a QR symbol cell by cell between its alignment patterns, so that a bent or unevenly
 * distorted picture is followed locally. sampleWithAlignmentGrid drives the steps: it fits a
 * homography, lets chooseGridVersion search the patterns of up to three versions, and has the
 * timing patterns confirm the version. completeGrid then writes the module cells, which
 * sampleGridCells and cellHomography read, so it has to run before them. A step that yields
 * nothing ends the whole attempt without a result.
 */
#include "readers/twod/qrcode/BcQrAlignmentGrid.h"

#include "base/KbFindHomography.h"
#include "imaging/KbSampleWarpedPatch.h"
#include "readers/twod/qrcode/AlignmentPatternFinder.h"
#include "readers/twod/qrcode/BcBorderTracer.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A factor of 9 on squares is a factor of 3 on distances: a pattern 2 pixels from its own
// prediction is kept if it lies at least 6 from the neighbour's, as 4 <= 36 / 9.
constexpr float ownPredictionPreference = 9;  // in squared distances
constexpr int versionReach = 3;
// Block length in the correspondence list: one leading pair, then three rings of four corners. It
// has to agree with the blocks that BcQrCorrespondenceSet snaps.
constexpr size_t pairsPerFinder = 13;

float squaredDistance(KbVector2<float> a, KbVector2<float> b) { return kbSquaredLength(a - b); }

bool isFinderCorner(size_t r, size_t c, size_t n) {
    return (r == 0 && c == 0) || (r == 0 && c == n - 1) || (r == n - 1 && c == 0);
}

// The prediction lies where a pixel position can be taken from it.
bool isSearchable(KbVector2<float> p, const zxing::BitMatrix& image) {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0 && p.y >= 0 && p.x < float(image.getWidth()) &&
           p.y < float(image.getHeight());
}

}  // namespace

BcQrAlignmentGridBuilder::BcQrAlignmentGridBuilder(BcQrGridEstimate& estimate, const KbHomography& h)
    : estimate(estimate), h(h), dimension(estimate.version->getDimensionForVersion()) {}

void BcQrAlignmentGridBuilder::initGrid(size_t n, BcQrAlignmentGrid& grid) const {
    grid.assign(n, std::vector<BcQrAlignmentGridEntry>(n));
    const auto& pairs = estimate.correspondences.pairs;
    // The first pair of a block supplies the finder's position. The blocks are read as top-left,
    // bottom-left, top-right, so the correspondences must have been gathered in that order. The
    // cells stay 0 until completeGrid sets them.
    const auto finder = [&](size_t block) { return BcQrAlignmentGridEntry{1, 0, 0, pairs[block].target, true}; };
    grid[0][0] = finder(0);
    grid[n - 1][0] = finder(pairsPerFinder);
    grid[0][n - 1] = finder(2 * pairsPerFinder);
}

BcQrAlignmentGrid BcQrAlignmentGridBuilder::buildGrid(const zxing::qrcode::Version& version) {
    const auto& coordinates = version.getAlignmentPatternCenters();
    const size_t n = coordinates.size();
    BcQrAlignmentGrid grid;
    // Fewer than two coordinates span no cell; the empty grid tells chooseGridVersion to pass over
    // this version.
    if (n < 2)
        return grid;
    const auto& pairs = estimate.correspondences.pairs;
    // A quarter of the mean spacing between grid columns, taken from the top-left and top-right
    // finders: 600 pixels apart with n = 4 gives 600 * 0.25 / 3 = 50.
    const float radius = std::sqrt(squaredDistance(pairs[0].target, pairs[2 * pairsPerFinder].target)) * 0.25f /
                         float(n - 1);
    duplicateRadiusSquared = radius * radius;
    initGrid(n, grid);
    // The homography works in modules of the estimated version, so a candidate's coordinates are
    // stretched to that dimension. With 45 modules estimated and 41 in the candidate, coordinate
    // 34 becomes 37.3, is cut to 37 and is looked up at its centre, 37.5.
    const float scale = float(dimension) / float(version.getDimensionForVersion());
    zxing::qrcode::AlignmentPatternFinder finder;
    finder.image = estimate.image;
    finder.moduleSize = estimate.moduleSize;
    std::vector<std::vector<KbVector2<float>>> predicted(n, std::vector<KbVector2<float>>(n));
    // Row by row, left to right: keepBetterDuplicate looks at the left, upper and upper-left
    // neighbours, which must already have been searched.
    for (size_t r = 0; r < n; ++r) {
        for (size_t c = 0; c < n; ++c) {
            if (isFinderCorner(r, c, n)) {
                // Finders are not searched again, but their position is still needed as a
                // prediction when a neighbour is compared with them.
                predicted[r][c] = grid[r][c].point;
                continue;
            }
            auto& entry = grid[r][c];
            KbVector2<float> module{float(int(float(coordinates[c]) * scale)) + 0.5f,
                                    float(int(float(coordinates[r]) * scale)) + 0.5f};
            h.mapPoint(module);
            predicted[r][c] = module;
            entry.found = false;
            if (!isSearchable(module, *estimate.image))
                continue;
            const auto pattern = finder.find(int(module.x), int(module.y));
            if (!pattern)
                continue;
            // Stored before the duplicate check, which reads the new point from the grid.
            entry.point = {pattern->x, pattern->y};
            entry.found = keepBetterDuplicate(c, r, grid, predicted);
        }
    }
    return grid;
}

bool BcQrAlignmentGridBuilder::keepBetterDuplicate(size_t column, size_t row, BcQrAlignmentGrid& grid,
                                                   const std::vector<std::vector<KbVector2<float>>>& predicted) const {
    const KbVector2<float> e = grid[row][column].point;
    // Signed indices, so that the neighbours of row 0 or column 0 become -1 and are skipped
    // instead of wrapping round.
    const std::pair<int, int> neighbours[] = {{int(row), int(column) - 1},
                                              {int(row) - 1, int(column)},
                                              {int(row) - 1, int(column) - 1}};
    for (const auto& [r, c] : neighbours) {
        if (r < 0 || c < 0)
            continue;
        auto& other = grid[size_t(r)][size_t(c)];
        if (!other.found || squaredDistance(e, other.point) >= duplicateRadiusSquared)
            continue;
        // The first found neighbour within the radius decides alone. Either it loses its entry to
        // the new one, or the new one is dropped; later neighbours are not looked at.
        if (squaredDistance(e, predicted[row][column]) <=
            squaredDistance(e, predicted[size_t(r)][size_t(c)]) / ownPredictionPreference) {
            other.found = false;
            return true;
        }
        return false;
    }
    return true;
}

float alignmentGridScore(const BcQrAlignmentGrid& grid) {
    bool measured = false;
    float score = 0;
    for (const auto& row : grid) {
        float previousSpacing = 0;
        bool havePrevious = false;
        size_t previousColumn = 0;
        bool havePoint = false;
        for (size_t k = 0; k < row.size(); ++k) {
            if (!row[k].found)
                continue;
            if (havePoint) {
                // Dividing by the squared column gap makes up for missing entries. Points at 0,
                // 100 and 310 in columns 0, 1 and 3 give 10000 and 210 * 210 / 4 = 11025, a score
                // of 1025.
                const float gap = float(k - previousColumn);
                const float spacing = squaredDistance(row[k].point, row[previousColumn].point) / (gap * gap);
                if (havePrevious) {
                    score = std::max(score, std::abs(spacing - previousSpacing));
                    measured = true;
                }
                previousSpacing = spacing;
                havePrevious = true;
            }
            previousColumn = k;
            havePoint = true;
        }
    }
    // Only a grid that offers no two spacings to compare is unmeasured; a
    // measured 0 is a perfectly regular grid and the best there is.
    return measured ? score : std::numeric_limits<float>::max();
}

std::optional<BcQrAlignmentGrid> chooseGridVersion(BcQrGridEstimate& estimate, const KbHomography& h) {
    const zxing::qrcode::Version* own = estimate.version;
    const zxing::qrcode::Version* candidates[] = {own, own->getLastVersionWithFewerAlignmentPatterns(),
                                                  own->getFirstVersionWithMoreAlignmentPatterns()};
    BcQrAlignmentGridBuilder builder(estimate, h);
    std::optional<BcQrAlignmentGrid> best;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const auto* candidate : candidates) {
        // A neighbouring pattern count may lie many versions away, and a missing neighbour is
        // null. From version 9, for instance, version 6 is still within reach while version 14 is
        // not.
        if (candidate == nullptr ||
            std::abs(candidate->getVersionNumber() - own->getVersionNumber()) > versionReach)
            continue;
        BcQrAlignmentGrid grid = builder.buildGrid(*candidate);
        if (grid.empty())
            continue;
        const float score = alignmentGridScore(grid);
        // An unmeasured grid scores the largest float, which is still below the infinite start, so
        // it can be chosen when nothing better turns up. On equal scores the later candidate
        // replaces the earlier one.
        if (score <= bestScore) {
            bestScore = score;
            best = std::move(grid);
        }
    }
    return best;
}

std::optional<const zxing::qrcode::Version*> confirmVersionByTiming(const BcQrGridEstimate& estimate,
                                                                   const BcQrAlignmentGrid& grid) {
    const size_t n = grid.size();
    TimingModulePaths paths{estimate.timingOrigin(), estimate.timingRowEnd(), estimate.timingColumnEnd(), {}, {}};
    // The alignment patterns of the first row and column sit on the timing patterns, so the found
    // ones serve as waypoints for the count. The two ends are finders and are left out; writing k
    // + 1 < n also keeps an empty grid from wrapping.
    for (size_t k = 1; k + 1 < n; ++k) {
        if (grid[0][k].found)
            paths.throughOne.push_back(grid[0][k].point);
        if (grid[k][0].found)
            paths.throughTwo.push_back(grid[k][0].point);
    }
    const auto count = countTimingModules(paths, *estimate.image);
    if (!count)
        return std::nullopt;
    // Returning the estimate's own pointer matters: sampleWithAlignmentGrid later compares
    // pointers to tell whether the version was changed.
    if (*count == estimate.version->getDimensionForVersion())
        return estimate.version;
    const auto* version = zxing::qrcode::Version::getProvisionalVersionForDimension(*count);
    if (version == nullptr)
        return std::nullopt;
    return version;
}

// Needs a grid with as many rows and columns as the version has coordinates. Entries that were not
// found get cells too, because sampleGridCells takes its cell borders from them.
void completeGrid(const zxing::qrcode::Version& version, BcQrAlignmentGrid& grid) {
    const auto& coordinates = version.getAlignmentPatternCenters();
    const size_t n = grid.size();
    // The index of the module at the far finder's centre: a dimension of 45 gives int(41.5) = 41,
    // whose centre is again 41.5 once addCell adds its half.
    const int farCentre = int(float(version.getDimensionForVersion()) - 3.5f);
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            if (grid[r][c].kind == 0) {
                grid[r][c].cellX = coordinates[c];
                grid[r][c].cellY = coordinates[r];
            }
    grid[0][0].cellX = 3;
    grid[0][0].cellY = 3;
    grid[0][n - 1].cellX = farCentre;
    grid[0][n - 1].cellY = 3;
    grid[n - 1][0].cellX = 3;
    grid[n - 1][0].cellY = farCentre;
}

bool sampleGridCells(const zxing::BitMatrix& image, const BcQrAlignmentGrid& grid,
                     const zxing::qrcode::Version& version, std::array<KbVector2<float>, 4>& corners,
                     zxing::BitMatrix& destination) {
    const size_t n = grid.size();
    const int d = version.getDimensionForVersion();
    for (size_t b = 0; b + 1 < n; ++b) {
        for (size_t c = 0; c + 1 < n; ++c) {
            // Outer cells reach to the symbol's edge, inner borders lie at alignment coordinates.
            // With coordinates 6, 22, 38 and dimension 45 the columns split into 0 to 22 and 22 to
            // 45, without gap or overlap.
            const int x0 = c == 0 ? 0 : grid[b][c].cellX;
            const int x1 = c + 2 == n ? d : grid[b][c + 1].cellX;
            const int y0 = b == 0 ? 0 : grid[b][c].cellY;
            const int y1 = b + 2 == n ? d : grid[b + 1][c].cellY;
            const auto h = cellHomography(c, b, grid);
            if (!h)
                return false;
            const KbWarpWindow window{false, uint64_t(x0), uint64_t(y0)};
            if (!kbSampleWarpedPatch(window, image.storage(), x1 - x0, y1 - y0, *h, destination.storage()))
                return false;
            const auto mapped = [&](float x, float y) {
                KbVector2<float> p{x, y};
                return h->mapPoint(p);
            };
            const float fd = float(d);
            // Each symbol corner is extrapolated by the homography of the cell that touches it, in
            // the order top-left, top-right, bottom-right, bottom-left. With n = 2 the single cell
            // supplies all four.
            if (b == 0 && c == 0)
                corners[0] = mapped(0, 0);
            if (b == 0 && c + 2 == n)
                corners[1] = mapped(fd, 0);
            if (b + 2 == n && c + 2 == n)
                corners[2] = mapped(fd, fd);
            if (b + 2 == n && c == 0)
                corners[3] = mapped(0, fd);
        }
    }
    return true;
}

std::optional<KbHomography> cellHomography(size_t column, size_t row, const BcQrAlignmentGrid& grid) {
    const int n = int(grid.size());
    const int b = int(row);
    const int c = int(column);
    std::vector<int> rowUse(size_t(n), 0);
    std::vector<int> columnUse(size_t(n), 0);
    std::vector<BcQrAlignmentGridEntry> taken;
    const auto reset = [&](std::vector<int>& use, int k) {
        if (k >= 0 && k < n)
            use[size_t(k)] = 0;
    };
    const auto consider = [&](int r, int k) {
        if (r < 0 || k < 0 || r >= n || k >= n)
            return;
        const auto& entry = grid[size_t(r)][size_t(k)];
        // At most two entries per grid row and column, since three points on one line would leave
        // a four-point homography undetermined.
        if (!entry.found || rowUse[size_t(r)] > 1 || columnUse[size_t(k)] > 1)
            return;
        ++rowUse[size_t(r)];
        ++columnUse[size_t(k)];
        taken.push_back(entry);
    };
    // Rings of entries around the cell, its own four corners first.
    for (int i = 0; i < n && taken.size() < 4; ++i) {
        reset(rowUse, b - i);
        reset(rowUse, b + 1 + i);
        reset(columnUse, c - i);
        reset(columnUse, c + 1 + i);
        for (int j = 0; j <= i && taken.size() < 4; ++j) {
            consider(b - i, c - j);
            consider(b + 1 + i, c + 1 + j);
            consider(b + 1 + i, c - j);
            consider(b - i, c + 1 + j);
            // At j == i the four calls above have already offered the ring's corners; offering
            // them again could take one entry twice.
            if (j < i) {
                consider(b - j, c + 1 + i);
                consider(b + 1 + j, c - i);
                consider(b + 1 + j, c + 1 + i);
                consider(b - j, c - i);
            }
        }
    }
    if (taken.size() < 4)
        return std::nullopt;
    // One pass of the inner loop can take more than four entries; the first four, found nearest
    // the cell, are used. If only (1, 1) is missing around cell (0, 0), ring 1 first offers (2, 1)
    // as the substitute.
    return fourPointHomography({taken[0], taken[1], taken[2], taken[3]});
}

std::optional<KbHomography> fourPointHomography(const std::array<BcQrAlignmentGridEntry, 4>& entries) {
    // No image is needed: with usePointsAsGiven set, build returns the anchors before it touches
    // the picture. It puts finders ahead of alignment patterns, which does no harm as each pair
    // keeps its module and its point together.
    BcQrCorrespondenceSet set(nullptr);
    set.usePointsAsGiven = true;
    for (const auto& entry : entries)
        set.addCell(entry.cellX, entry.cellY, entry.kind == 1, entry.point);
    const auto& pairs = set.build();
    KbHomography h;
    if (!kbHomographyFromFourPoints(pairs[0], pairs[1], pairs[2], pairs[3], h))
        return std::nullopt;
    return h;
}

std::optional<zxing::Ref<zxing::DetectorResult>> sampleWithAlignmentGrid(BcQrGridEstimate& estimate) {
    KbHomography h;
    if (!estimate.fitHomography(h))
        return std::nullopt;
    auto grid = chooseGridVersion(estimate, h);
    if (!grid)
        return std::nullopt;
    const auto version = confirmVersionByTiming(estimate, *grid);
    if (!version)
        return std::nullopt;
    const size_t n = (*version)->getAlignmentPatternCenters().size();
    // The timing count may name a version with another number of alignment coordinates than the
    // chosen grid has; its cells could not be assigned then.
    if (n == 0 || grid->size() != n)
        return std::nullopt;
    completeGrid(**version, *grid);
    const int d = (*version)->getDimensionForVersion();
    zxing::Ref<zxing::BitMatrix> bits(new zxing::BitMatrix(d, d));
    std::array<KbVector2<float>, 4> corners{};
    if (!sampleGridCells(*estimate.image, *grid, **version, corners, *bits))
        return std::nullopt;
    // Without the alignment pattern nearest the far corner, the cells there extrapolate from
    // patterns far off, as where a symbol seen obliquely shrinks its far modules past finding:
    // the finders' own homography then places the corners better, and a resampling of the
    // symbol starts from them.
    if (*version == estimate.version && !grid->back().back().found)
        return zxing::Ref<zxing::DetectorResult>(new zxing::DetectorResult(bits, qrSymbolCornerPoints(d, h), 1));
    zxing::ArrayRef<zxing::Ref<zxing::ResultPoint>> points(4);
    for (int i = 0; i < 4; ++i)
        points[i] = zxing::Ref<zxing::ResultPoint>(new zxing::ResultPoint(corners[size_t(i)].x, corners[size_t(i)].y));
    return zxing::Ref<zxing::DetectorResult>(new zxing::DetectorResult(bits, points, 1));
}
