/*
 * Estimates where a 1D code starts and ends along a stack of scanlines, from edge positions and
 * brightness alone. run detects edges, picks the band of rows richest in them, reduces it to
 * marked edge columns and a mean brightness profile, and finds the densest window near the middle.
 * From that window's two ends it walks outward, collects gaps that may be quiet zones and chooses
 * one boundary on each side. The band is left in firstScanline and lastScanline, the boundaries in
 * starts and ends, where the main result comes first and alternatives follow. Both lists must be
 * empty beforehand, which hasValidInput checks.
 */
#include "localization/BcRoughLocalizationBinnedEdges.h"

#include "base/KbImageGray8U.h"
#include "imaging/BcScanlineEdgeDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t blockRows = 9;
// Blocks of blockRows rows are tried at every third row, so neighbouring blocks overlap by six.
constexpr int32_t blockStep = 3;
constexpr float bandGrowth = 0.8f;
constexpr float markedShare = 0.8f;
// Also the number of entries per column in markEdgeColumns' table, so the two must change
// together.
constexpr int32_t widestWindow = 7;
// Centres of the trial windows in percent of the scanline width.
constexpr int32_t windowOffsets[] = {40, 45, 50, 55, 60};
constexpr int32_t minDenseEdges = 4;
constexpr float brightnessRank = 0.6f;
constexpr float wideGapFactor = 2.5f;
constexpr int32_t measuredGapLimit = 20;
constexpr int32_t minEdgesBefore = 3;
// Profile levels by which a run between two edge columns must leave their range to be a bar
// or a space rather than the rest of one slow step.
constexpr int32_t turnTolerance = 2;
// Where an EAN/UPC symbol ends inside a code that carries a 2- or 5-digit add-on.
constexpr float addOnEndFirst = 0.61290324f;
constexpr float addOnEndLast = 0.7916667f;

int32_t roundToInt(float value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

// Until a band is selected, the range covers all scanlines. The pointer is dereferenced here
// already, so it must not be null.
BcRoughLocalizationBinnedEdges::BcRoughLocalizationBinnedEdges(const std::vector<BcScanline>* scanlines)
    : lastScanline(static_cast<int64_t>(scanlines->size()) - 1), scanlines_(scanlines) {}

// Equal widths matter because the later steps index each row with the width of the first. Leftover
// boundaries are refused because run appends to the lists and addAlternativeBoundaries takes their
// first entries as the main result.
bool BcRoughLocalizationBinnedEdges::hasValidInput() const {
    if (scanlines_->empty() || !starts.empty() || !ends.empty())
        return false;
    const size_t width = scanlines_->front().size();
    return std::all_of(scanlines_->begin(), scanlines_->end(),
                       [width](const BcScanline& scanline) { return scanline.size() == width; });
}

// Passes while either list is empty, as before a run. Otherwise a start must be a sample index, an
// end may equal the width, and no end may lie before any start.
bool BcRoughLocalizationBinnedEdges::hasValidParameters() const {
    if (starts.empty() || ends.empty())
        return true;
    const auto width = static_cast<int32_t>(scanlines_->front().size());
    int32_t largestStart = 0;
    int32_t smallestEnd = width;
    for (const BcRoughBoundary& start : starts) {
        if (start.position >= width)
            return false;
        largestStart = std::max(largestStart, start.position);
    }
    for (const BcRoughBoundary& end : ends) {
        if (end.position > width)
            return false;
        smallestEnd = std::min(smallestEnd, end.position);
    }
    return smallestEnd >= largestStart;
}

bool BcRoughLocalizationBinnedEdges::run() {
    // Too little input counts as a finished run that found nothing, not as a failure.
    if (scanlines_->size() < 2 || scanlines_->front().size() <= 1)
        return true;
    const auto height = static_cast<int32_t>(scanlines_->size());
    const auto width = static_cast<int32_t>(scanlines_->front().size());
    KbImageGray8U edgeImage(width, height);
    BcScanlineEdgeDetector detector(scanlines_, &edgeImage);
    if (!detector.run())
        return false;

    Matrix edges(static_cast<size_t>(height), std::vector<uint8_t>(static_cast<size_t>(width)));
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            edges[static_cast<size_t>(r)][static_cast<size_t>(c)] = edgeImage.getPixel(c, r);
    selectScanlineBand(edges);
    // Band rows are inclusive at both ends, hence the + 1 in the copy below.
    if (firstScanline >= lastScanline)
        return true;

    const Matrix band(edges.begin() + firstScanline, edges.begin() + lastScanline + 1);
    // The samples are cut to the same rows as the edges, so the brightness profile describes the
    // rows that marked the columns.
    Matrix samples;
    for (int64_t r = firstScanline; r <= lastScanline; ++r) {
        const auto& source = (*scanlines_)[static_cast<size_t>(r)].samples();
        samples.emplace_back(source.begin(), source.end());
    }
    const std::vector<EdgeColumn> columns = markEdgeColumns(band, width);

    float bestDensity = 0;
    int32_t innerFirst = -1;
    int32_t innerLast = -1;
    int32_t largestGap = 0;
    for (const int32_t offset : windowOffsets) {
        // With a width of 1000 and offset 50, centre is 500 and half is 119, so the window spans
        // 381 to 618 before both ends snap to marked columns.
        const auto centre = static_cast<int32_t>(static_cast<float>(offset) / 100.0f * static_cast<float>(width));
        const auto half = static_cast<int32_t>(static_cast<float>(width) / 1.2f / 7.0f);
        const int32_t v = nearestEdgeColumn(columns, centre - half);
        const int32_t u = nearestEdgeColumn(columns, centre + half - 1);
        // Either lookup gives -1 when its column lacks marks on both sides. Requiring v < u also
        // keeps the density's divisor positive and quantileOfRange's range non-empty.
        if (v < 0 || u < 0 || v >= u)
            continue;
        int32_t count = 0;
        int32_t gap = 0;
        countEdgesInRange(columns, v, u, count, gap);
        const float density = static_cast<float>(count) / static_cast<float>(u - v);
        // At least five marked columns are needed, so that two or three close edges cannot win by
        // density alone. On a tie the earlier offset stays.
        if (density > bestDensity && count > minDenseEdges) {
            bestDensity = density;
            innerFirst = v;
            innerLast = u;
            largestGap = gap;
        }
    }
    if (innerFirst < 0)
        return true;

    const std::vector<int32_t> profile = columnMeans(samples, width);
    // The 60 percent rank of the brightness inside the dense window serves as the level that
    // separates dark from bright for this code.
    const int32_t threshold = quantileOfRange(profile, innerFirst, innerLast, brightnessRank);
    const auto gap = static_cast<float>(largestGap);
    // Both walks begin at the ends of the dense window and lead away from it, so a start found on
    // the left cannot pass an end found on the right.
    const std::vector<EdgeColumn> leftSide = edgesOutside(columns, innerFirst, true);
    const std::vector<EdgeColumn> rightSide = edgesOutside(columns, innerLast, false);
    // A blurred code's narrow bars and spaces merge into gray runs about as bright as the
    // rank threshold, which a blurred guard pattern turns into gaps without edges: a quiet
    // zone is not much darker than the brightest gap beside the code.
    const int32_t brightest =
        std::max(brightestGap(leftSide, profile, true, gap), brightestGap(rightSide, profile, false, gap));
    // Halfway between the rank threshold and the brightest gap, but not below the threshold: 150
    // and 200 give 175, while 150 without any wide gap (0) stays 150.
    const int32_t quietThreshold = std::max(threshold, (threshold + brightest + 1) / 2);
    const std::vector<GapCandidate> left = quietZoneCandidates(leftSide, profile, true, gap, threshold, quietThreshold);
    const std::vector<GapCandidate> right =
        quietZoneCandidates(rightSide, profile, false, gap, threshold, quietThreshold);
    bool startTentative = false;
    bool endTentative = false;
    const int32_t start = chooseBoundary(left, gap, startTentative);
    const int32_t end = chooseBoundary(right, gap, endTentative);
    // A boundary on one side alone is not reported; both lists stay empty.
    if (start < 0 || end < 0)
        return true;
    starts.push_back({start, startTentative});
    ends.push_back({end, endTentative});
    // Must come after both pushes, since it measures the code from the first start and end.
    addAlternativeBoundaries(left, right);
    return true;
}

// Finds the block of rows with the highest edge sum and extends it up and down while the
// neighbouring rows are nearly as rich. With fewer rows than one block, all of them form the band.
void BcRoughLocalizationBinnedEdges::selectScanlineBand(const Matrix& edges) {
    const auto rows = static_cast<int32_t>(edges.size());
    if (rows < blockRows) {
        firstScanline = 0;
        lastScanline = rows - 1;
        return;
    }
    const auto width = static_cast<int32_t>(edges.front().size());
    std::vector<int32_t> rowSums(static_cast<size_t>(rows), 0);
    // Only the middle half of the width counts, so edges near the borders do not steer the choice.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = width / 4; c < 3 * width / 4; ++c)
            rowSums[static_cast<size_t>(r)] += edges[static_cast<size_t>(r)][static_cast<size_t>(c)];

    int32_t bestMean = -1;
    int32_t bestFirst = 0;
    // The test for first == 0 lets one block be tried when there are exactly 9 rows, where the
    // second condition is false from the beginning.
    for (int32_t first = 0; first == 0 || first < rows - blockRows; first += blockStep) {
        int32_t sum = 0;
        for (int32_t r = first; r < first + blockRows; ++r)
            sum += rowSums[static_cast<size_t>(r)];
        // Starting from -1, even a block without edges is taken; on equal means the upper one
        // stays.
        if (sum / blockRows > bestMean) {
            bestMean = sum / blockRows;
            bestFirst = first;
        }
    }
    int32_t first = bestFirst;
    int32_t last = bestFirst + blockRows - 1;
    const float limit = bandGrowth * static_cast<float>(bestMean);
    // Grows by pairs, judged by their mean, so one weaker row does not stop it: with a best mean
    // of 50 the limit is 40, and rows of 45 and 38 still join with 41.
    while (first >= 2 &&
           static_cast<float>((rowSums[static_cast<size_t>(first - 1)] + rowSums[static_cast<size_t>(first - 2)]) / 2) >=
               limit)
        first -= 2;
    while (last + 2 < rows &&
           static_cast<float>((rowSums[static_cast<size_t>(last + 1)] + rowSums[static_cast<size_t>(last + 2)]) / 2) >=
               limit)
        last += 2;
    firstScanline = first;
    lastScanline = last;
}

// Marks a column when more than 80 percent of the rows have an edge in a window around it, such as
// 8 of 9 rows. Window widths are tried from 1 to 7, so straight, sharp edges are marked at their
// exact column first and slanted or ragged ones need a wider window.
std::vector<BcRoughLocalizationBinnedEdges::EdgeColumn> BcRoughLocalizationBinnedEdges::markEdgeColumns(
    const Matrix& edges, int32_t width) const {
    std::vector<EdgeColumn> columns(static_cast<size_t>(width));
    std::vector<bool> anyEdge(static_cast<size_t>(width), false);
    for (const auto& row : edges)
        for (int32_t c = 0; c < width; ++c)
            if (row[static_cast<size_t>(c)] != 0)
                anyEdge[static_cast<size_t>(c)] = true;
    // Entry c * widestWindow + d - 1: the rows whose first edge at or past column c lies before
    // c + d. A window's rows with an edge are read off here instead of searched at every window.
    std::vector<int32_t> rowsReaching(static_cast<size_t>(width) * widestWindow, 0);
    for (const auto& row : edges) {
        // Lies too far right to be counted for any column, which stands for a row with no edge
        // seen yet.
        int32_t next = width + widestWindow;
        for (int32_t c = width - 1; c >= 0; --c) {
            if (row[static_cast<size_t>(c)] != 0)
                next = c;
            if (next - c < widestWindow)
                ++rowsReaching[static_cast<size_t>(c) * widestWindow + static_cast<size_t>(next - c)];
        }
    }
    // Turns counts of rows at an exact distance into counts of rows within that distance, which is
    // what a window lookup needs.
    for (size_t c = 0; c < static_cast<size_t>(width); ++c)
        for (size_t d = 1; d < widestWindow; ++d)
            rowsReaching[c * widestWindow + d] += rowsReaching[c * widestWindow + d - 1];
    const auto bandRows = static_cast<float>(edges.size());
    for (int32_t a = 1; a <= widestWindow; ++a) {
        // The window runs from a - h columns before i to h - 1 after it: a = 3 covers i - 1 to i +
        // 1, a = 4 covers i - 2 to i + 1. The loop bounds keep it inside the row.
        const int32_t h = (a + 1) / 2;
        for (int32_t i = a - h; i <= width - h - 1; ++i) {
            if (!anyEdge[static_cast<size_t>(i)])
                continue;
            const int32_t from = i - (a - h);
            const int32_t to = i + h;
            bool taken = false;
            // A window that touches a marked column is skipped, so an edge found with a narrow
            // window is not marked again with a wider one.
            for (int32_t k = from; k < to && !taken; ++k)
                taken = columns[static_cast<size_t>(k)].marked;
            if (taken)
                continue;
            const int32_t rows = rowsReaching[static_cast<size_t>(from) * widestWindow + static_cast<size_t>(a - 1)];
            if (static_cast<float>(rows) > markedShare * bandRows && rows > 0)
                columns[static_cast<size_t>(i)] = {rows, a, i, true};
        }
    }
    return columns;
}

// Returns the column itself if marked, otherwise the nearer marked neighbour, the right one on a
// tie: for column 10 with marks at 7 and 13 it is 13. Without a mark on both sides it returns -1.
// The column may lie outside the range, since both searches clamp where they begin.
int32_t BcRoughLocalizationBinnedEdges::nearestEdgeColumn(const std::vector<EdgeColumn>& columns, int32_t column) {
    const auto width = static_cast<int32_t>(columns.size());
    if (column >= 0 && column < width && columns[static_cast<size_t>(column)].marked)
        return column;
    int32_t right = -1;
    for (int32_t c = std::max(column + 1, 0); c < width && right < 0; ++c)
        if (columns[static_cast<size_t>(c)].marked)
            right = c;
    int32_t left = -1;
    for (int32_t c = std::min(column - 1, width - 1); c >= 0 && left < 0; --c)
        if (columns[static_cast<size_t>(c)].marked)
            left = c;
    if (left < 0 || right < 0)
        return -1;
    return right - column <= column - left ? right : left;
}

// Both ends are included. Gaps are distances between neighbouring marked columns, so the largest
// becomes the measure of spacing inside the code that the outward walk compares with.
void BcRoughLocalizationBinnedEdges::countEdgesInRange(const std::vector<EdgeColumn>& columns, int32_t first,
                                                       int32_t last, int32_t& count, int32_t& largestGap) {
    count = 0;
    largestGap = 0;
    int32_t previous = -1;
    for (int32_t c = first; c <= last; ++c) {
        if (!columns[static_cast<size_t>(c)].marked)
            continue;
        ++count;
        if (previous >= 0)
            largestGap = std::max(largestGap, c - previous);
        previous = c;
    }
}

std::vector<int32_t> BcRoughLocalizationBinnedEdges::columnMeans(const Matrix& samples, int32_t width) {
    std::vector<int32_t> means(static_cast<size_t>(width), 0);
    const auto rows = static_cast<float>(samples.size());
    for (int32_t c = 0; c < width; ++c) {
        int32_t sum = 0;
        for (const auto& row : samples)
            sum += row[static_cast<size_t>(c)];
        means[static_cast<size_t>(c)] = roundToInt(static_cast<float>(sum) / rows);
    }
    return means;
}

// Covers [first, end), which must not be empty. The rank is rounded to an index into the sorted
// values and clamped: rank 0.6 of 10 values picks index 6, the seventh smallest.
int32_t BcRoughLocalizationBinnedEdges::quantileOfRange(const std::vector<int32_t>& profile, int32_t first,
                                                        int32_t end, float rank) {
    std::vector<int32_t> values(profile.begin() + first, profile.begin() + end);
    std::sort(values.begin(), values.end());
    const auto index = std::clamp(roundToInt(rank * static_cast<float>(values.size())), 0,
                                  static_cast<int32_t>(values.size()) - 1);
    return values[static_cast<size_t>(index)];
}

// The range is clipped to the profile. An empty one returns 255, the highest value a mean of 8-bit
// samples can have, so a gap too short to measure counts as bright.
int32_t BcRoughLocalizationBinnedEdges::meanOfRange(const std::vector<int32_t>& profile, int32_t first, int32_t end) {
    first = std::max(first, 0);
    end = std::min(end, static_cast<int32_t>(profile.size()));
    if (end <= first)
        return 255;
    int32_t sum = 0;
    for (int32_t c = first; c < end; ++c)
        sum += profile[static_cast<size_t>(c)];
    return roundToInt(static_cast<float>(sum) / static_cast<float>(end - first));
}

// Lists the marked columns from the given one outward, so neighbours in the result are always in
// walking order whichever the direction.
std::vector<BcRoughLocalizationBinnedEdges::EdgeColumn> BcRoughLocalizationBinnedEdges::edgesOutside(
    const std::vector<EdgeColumn>& columns, int32_t from, bool leftward) {
    std::vector<EdgeColumn> side;
    const auto width = static_cast<int32_t>(columns.size());
    const int32_t sentinel = leftward ? 0 : width - 1;
    const int32_t step = leftward ? -1 : 1;
    for (int32_t c = from; c != sentinel + step; c += step)
        if (columns[static_cast<size_t>(c)].marked)
            side.push_back(columns[static_cast<size_t>(c)]);
    // An unmarked entry at the border closes the list, so the margin between the outermost edge
    // and the border is also seen as a gap.
    if (!columns[static_cast<size_t>(sentinel)].marked)
        side.push_back({0, 0, sentinel, false});
    return side;
}

// Leaves out the windows around both edges, whose samples belong to the edge itself, and looks no
// further than 20 columns from the inner one. Leftward from column 100 with window 3 to column 60
// with window 5, it averages columns 80 to 97.
int32_t BcRoughLocalizationBinnedEdges::gapBrightness(const EdgeColumn& inner, const EdgeColumn& outer,
                                                      const std::vector<int32_t>& profile, bool leftward) {
    if (leftward)
        return meanOfRange(profile, std::max(outer.column + outer.window / 2 + 1, inner.column - measuredGapLimit),
                           inner.column - roundToInt(static_cast<float>(inner.window) / 2.0f));
    return meanOfRange(profile, inner.column + inner.window / 2 + 1,
                       std::min(inner.column + measuredGapLimit,
                                outer.column - roundToInt(static_cast<float>(outer.window) / 2.0f)));
}

// The columns may come in either order. With 100 and 140 at the two ends, a value below 98 or
// above 142 in between is a turn, while a steady ramp from one to the other is not.
bool BcRoughLocalizationBinnedEdges::turnsBetween(const std::vector<int32_t>& profile, int32_t first, int32_t second) {
    const auto [from, to] = std::minmax(first, second);
    const int32_t low = std::min(profile[static_cast<size_t>(from)], profile[static_cast<size_t>(to)]);
    const int32_t high = std::max(profile[static_cast<size_t>(from)], profile[static_cast<size_t>(to)]);
    for (int32_t c = from + 1; c < to; ++c)
        if (profile[static_cast<size_t>(c)] < low - turnTolerance || profile[static_cast<size_t>(c)] > high + turnTolerance)
            return true;
    return false;
}

int32_t BcRoughLocalizationBinnedEdges::brightestGap(const std::vector<EdgeColumn>& side,
                                                     const std::vector<int32_t>& profile, bool leftward,
                                                     float largestGap) {
    int32_t brightest = 0;
    for (size_t k = 0; k + 1 < side.size(); ++k)
        if (std::abs(side[k + 1].column - side[k].column) > roundToInt(largestGap))
            brightest = std::max(brightest, gapBrightness(side[k], side[k + 1], profile, leftward));
    return brightest;
}

// Walks the side outward and keeps the gaps that could end the code, each with the number of turns
// since the previous one. The result closes with an entry that is no gap.
std::vector<BcRoughLocalizationBinnedEdges::GapCandidate> BcRoughLocalizationBinnedEdges::quietZoneCandidates(
    const std::vector<EdgeColumn>& side, const std::vector<int32_t>& profile, bool leftward, float largestGap,
    int32_t threshold, int32_t quietThreshold) {
    std::vector<GapCandidate> candidates;
    // With a largest inner gap of 12, gaps up to 12 are ignored, and those over 30 need only half
    // the threshold's brightness.
    const int32_t smallGap = roundToInt(largestGap);
    const int32_t wideGap = roundToInt(wideGapFactor * largestGap);
    // Starts above the minimum because the dense window already supplied enough edges, so the
    // first gap outside it can qualify at once.
    int32_t counter = minEdgesBefore + 1;
    for (size_t k = 0; k + 1 < side.size(); ++k) {
        const EdgeColumn& inner = side[k];
        const EdgeColumn& outer = side[k + 1];
        // A slow blurred step (the border of a label, a shadow) marks several columns in a
        // row; they are one edge, not the bars and spaces of a code, which turn in between.
        if (turnsBetween(profile, inner.column, outer.column))
            ++counter;
        const int32_t gap = std::abs(outer.column - inner.column);
        if (gap <= smallGap)
            continue;
        const int32_t brightness = gapBrightness(inner, outer, profile, leftward);
        if (brightness >= quietThreshold || (gap > wideGap && brightness > threshold / 2)) {
            candidates.push_back({inner, outer, brightness, counter});
            counter = 0;
        }
    }
    // The closing entry carries the turns seen after the last gap, which chooseBoundary reads to
    // tell whether more code-like edges follow. A side has at least its border entry, so back is
    // valid.
    const EdgeColumn& last = side.back();
    candidates.push_back({last, last, -1, counter});
    return candidates;
}

// The first gap that has enough turns before it and is wider than wideGap ends the code at its
// inner column. If none is that wide, the outermost gap with enough turns is taken. With wideGap
// 30 and qualifying gaps of 20 and then 40, the second one decides.
int32_t BcRoughLocalizationBinnedEdges::chooseBoundary(const std::vector<GapCandidate>& candidates, float largestGap,
                                                       bool& tentative) {
    tentative = false;
    // A single entry is the closing one, which means that no gap was found.
    if (candidates.size() < 2)
        return -1;
    const int32_t wideGap = roundToInt(wideGapFactor * largestGap);
    int32_t remembered = -1;
    for (size_t k = 0; k + 1 < candidates.size(); ++k) {
        const GapCandidate& candidate = candidates[k];
        // Few turns since the previous gap suggest something other than a code's bars, so such a
        // gap cannot end it.
        if (candidate.edgesBefore <= minEdgesBefore)
            continue;
        if (std::abs(candidate.outer.column - candidate.inner.column) > wideGap)
            return candidate.inner.column;
        remembered = static_cast<int32_t>(k);
    }
    if (remembered >= 0) {
        // The entry after the remembered one always exists because the loop stops before the
        // closing entry. Four or more turns there mean that the edges go on past the chosen
        // boundary.
        tentative = candidates[static_cast<size_t>(remembered) + 1].edgesBefore >= minEdgesBefore + 1;
        return candidates[static_cast<size_t>(remembered)].inner.column;
    }
    if (candidates.back().edgesBefore > minEdgesBefore)
        return -1;
    return candidates[candidates.size() - 2].inner.column;
}

// Looks between 61 and 79 percent of the found length for another boundary. For a code from 100 to
// 300, near is 123 and far 158, so an end is sought in columns 223 to 258 and a start, mirrored,
// in 142 to 177.
void BcRoughLocalizationBinnedEdges::addAlternativeBoundaries(const std::vector<GapCandidate>& left,
                                                              const std::vector<GapCandidate>& right) {
    const int32_t start = starts.front().position;
    const int32_t end = ends.front().position;
    const auto length = static_cast<float>(end - start);
    const int32_t near = roundToInt(addOnEndFirst * length);
    const int32_t far = roundToInt(addOnEndLast * length);
    const auto widest = [](const std::vector<GapCandidate>& candidates, int32_t from, int32_t to) {
        int32_t best = -1;
        int32_t bestGap = -1;
        for (const GapCandidate& candidate : candidates) {
            const int32_t column = candidate.inner.column;
            const int32_t gap = std::abs(candidate.outer.column - column);
            // Candidates run outward, so >= prefers the outer one among equally wide gaps. The
            // closing entry has a gap of 0 and wins only if no real gap lies in the range.
            if (column >= from && column <= to && gap >= bestGap) {
                best = column;
                bestGap = gap;
            }
        }
        return best;
    };
    // Alternatives go behind the main boundary and are always tentative. Both searches use the
    // start and end read above, so adding one does not shift the other.
    if (searchAlternativeEnd) {
        const int32_t alternative = widest(right, start + near, start + far);
        if (alternative >= 0)
            ends.push_back({alternative, true});
    }
    if (searchAlternativeStart) {
        const int32_t alternative = widest(left, end - far, end - near);
        if (alternative >= 0)
            starts.push_back({alternative, true});
    }
}
