/*
 * Searches for an alignment pattern's centre round a predicted position, in windows that widen
 * until one gives a result. Each window is scanned row by row for white, black and white runs of
 * about one module each; the column through the black run must confirm them, and traced contours
 * then refine the centre. A second sighting near a stored candidate ends the search with the
 * average of the two, otherwise the window's first candidate stands. The candidate list is shared
 * by these steps and emptied when a search starts.
 */
#include "readers/twod/qrcode/AlignmentPatternFinder.h"

#include "readers/twod/PatternEdgeTracer.h"
#include "readers/twod/qrcode/BcPointBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zxing::qrcode {

namespace {

constexpr int windowFactors[] = {4, 8, 16};
constexpr float minimumWindowModules = 3;
constexpr float contourBoxMargin = 1.0f;

}  // namespace

std::optional<AlignmentPattern> AlignmentPatternFinder::find(int estimatedX, int estimatedY) {
    candidates.clear();
    const int width = image->getWidth();
    const int height = image->getHeight();
    for (const int factor : windowFactors) {
        const int allowance = int(float(factor) * moduleSize);
        const int left = std::max(0, estimatedX - allowance);
        const int right = std::min(width - 1, estimatedX + allowance);
        const int top = std::max(0, estimatedY - allowance);
        const int bottom = std::min(height - 1, estimatedY + allowance);
        const int w = right - left;
        const int h = bottom - top;
        // Clipping to the image can leave a sliver, or a negative extent when the prediction lies
        // outside: at 3 pixels a module, windows under 9 pixels either way are skipped.
        if (minimumWindowModules * moduleSize > float(w) || minimumWindowModules * moduleSize > float(h))
            continue;
        if (const auto found = searchRegion(left, top, w, h))
            return found;
    }
    return std::nullopt;
}

// The slack is wide because small modules are drawn unevenly: for a module of 4 pixels it is 3.5,
// so runs of 1 to 7 pass.
bool AlignmentPatternFinder::runsMatchModule(const RunCounts& counts) const {
    const float tolerance = moduleSize / 1.6f + 1;
    return std::all_of(counts.begin(), counts.end(),
                       [&](int c) { return std::abs(moduleSize - float(c)) < tolerance; });
}

std::optional<AlignmentPattern> AlignmentPatternFinder::searchRegion(int startX, int startY, int width, int height) {
    const int endX = startX + width;
    const int middleY = startY + height / 2;
    // The offsets from the middle run 0, -1, 1, -2, 2 and so on.
    for (int i = 0; i < height; ++i) {
        // Rows alternate around the middle, the nearest to the prediction first.
        const int row = middleY + ((i & 1) == 0 ? (i + 1) / 2 : -((i + 1) / 2));
        RunCounts counts{};
        int state = 0;
        int x = startX;
        // A white run at the window's edge may have begun outside it, so its length would mean
        // nothing.
        while (x < endX && !image->get(x, row))
            ++x;
        for (; x < endX; ++x) {
            if (!image->get(x, row)) {
                if (state == 1)
                    ++state;
                ++counts[state];
                continue;
            }
            if (state == 2) {
                if (runsMatchModule(counts))
                    if (auto found = considerCenter(counts, row, x))
                        return found;
                // The white run that closed this triple opens the next one, whose black run
                // already has the current pixel.
                counts = {counts[2], 1, 0};
                state = 1;
            } else {
                state = 1;
                ++counts[1];
            }
        }
        // A triple still open at the window's right edge is tested too, with the edge as its end.
        if (runsMatchModule(counts))
            if (auto found = considerCenter(counts, row, endX))
                return found;
    }
    if (candidates.empty())
        return std::nullopt;
    return candidates.front();
}

// Returns a centre only on a repeat sighting; a new one is stored once its contours hold, and the
// empty result keeps the scan going.
std::optional<AlignmentPattern> AlignmentPatternFinder::considerCenter(const RunCounts& counts, int row,
                                                                       int endColumn) {
    // With runs 4, 4, 4 ending at column 30, the black run covers 22 to 25 and its middle is 24.
    float cj = float(endColumn - counts[2]) - counts[1] / 2.0f;
    const int total = counts[0] + counts[1] + counts[2];
    float ci = checkColumn(row, int(cj), counts, total);
    if (std::isnan(ci))
        return std::nullopt;
    const float size = float(total) / 3.0f;
    for (const auto& candidate : candidates)
        if (candidate.isNear(size, ci, cj))
            return candidate.averagedWith(ci, cj, size);
    if (refineByContours(counts, cj, ci))
        candidates.push_back({cj, ci, size});
    return std::nullopt;
}

// Counts upwards from the start row, then downwards from the row below it, so that no pixel counts
// twice. A black run reaching the image's border gives NaN, while a white one may end there.
float AlignmentPatternFinder::checkColumn(int startRow, int column, const RunCounts& rowCounts, int rowTotal) const {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const int height = image->getHeight();
    const int maxBlack = 2 * rowCounts[1];
    const int maxWhite = rowCounts[0] + rowCounts[2];
    RunCounts c{};
    int y = startRow;
    while (y >= 0 && image->get(column, y)) {
        ++c[1];
        --y;
    }
    if (y < 0 || c[1] > maxBlack)
        return nan;
    while (y >= 0 && !image->get(column, y) && c[0] <= maxWhite) {
        ++c[0];
        --y;
    }
    if (c[0] > maxWhite)
        return nan;
    y = startRow + 1;
    while (y < height && image->get(column, y)) {
        ++c[1];
        ++y;
    }
    if (y >= height || c[1] > maxBlack)
        return nan;
    while (y < height && !image->get(column, y) && c[2] <= maxWhite) {
        ++c[2];
        ++y;
    }
    if (c[2] > maxWhite)
        return nan;
    const int total = c[0] + c[1] + c[2];
    // The column's total must differ by less than 60 percent: against a row total of 12, 5 to 19
    // pass.
    if (10 * std::abs(total - rowTotal) >= 6 * rowTotal || !runsMatchModule(c))
        return nan;
    return float(y - c[2]) - c[1] / 2.0f;
}

bool AlignmentPatternFinder::refineByContours(const RunCounts& counts, float& cj, float& ci) const {
    PatternEdgeTracer tracer(*image);
    const int x = int(cj);
    const int y = int(ci);
    if (!tracer.traceFirstEdge({x, y}, uint64_t(2 * counts[1])) || !image->get(x, y))
        return false;
    BcPointBox box = BcPointBox::fromPoint({cj, ci});
    if (!box.fitToPoints(tracer.points, contourBoxMargin))
        return false;
    if (!tracer.traceNextEdge(uint64_t(2 * counts[1] + counts[0] + counts[2])))
        return false;
    if (!box.fitToPoints(tracer.points, contourBoxMargin))
        return false;
    KbVector2<float> centroid{};
    for (const auto& p : tracer.points)
        centroid = centroid + p;
    centroid = centroid * (1.0f / float(tracer.points.size()));
    float rmin = std::numeric_limits<float>::max();
    float rmax = 0;
    for (const auto& p : tracer.points) {
        // In this metric a square's corners lie twice as far out as its sides' middles: 6 and 12
        // for a half side of 6, a spread within the 8 allowed at module size 4.
        const float r = std::abs(p.x - centroid.x) + std::abs(p.y - centroid.y);
        rmin = std::min(rmin, r);
        rmax = std::max(rmax, r);
    }
    if (0.5f * moduleSize > rmin || rmax - rmin > 2 * moduleSize)
        return false;
    // Contour points are the border pixels themselves; half a pixel more is
    // the middle of the ring's pixel area.
    cj = centroid.x + 0.5f;
    ci = centroid.y + 0.5f;
    // By now cj and ci are overwritten even if this fails; the caller then drops them.
    return image->get(int(cj), int(ci));
}

}  // namespace zxing::qrcode
