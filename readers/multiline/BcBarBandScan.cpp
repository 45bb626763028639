/*
 * Finds bands of regularly alternating bars and spaces in a binary image by scanning parallel
 * lines. Each line is turned into run widths, and collectSegments cuts these into stretches of
 * steady bar and space width. groupSegmentsIntoBands then gathers matching stretches of
 * neighbouring lines, fits a rectangle around each group and keeps the band if the image is light
 * beyond both its ends. Lines that lie exactly on a matrix row take a faster path that reads whole
 * words, but go through the same segment rules.
 */
#include "readers/multiline/BcBarBandScan.h"

#include "base/KbOrientedBox.h"
#include "base/KbPixelMath.h"
#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/twod/PixelLine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

// Counts bars and spaces together. A stretch starts and ends with a bar, so its count is odd and
// the shortest one kept has 13 runs: seven bars and six spaces.
constexpr int minimumSegmentRuns = 12;

// Width changes a run may show before it no longer belongs to the stretch.
int tolerance(int firstWidth) {
    // Narrow runs get a fixed allowance, wider ones a quarter: 11 allows 2, 12 allows 3 and 20
    // allows 5.
    return firstWidth < 12 ? 2 : firstWidth / 4;
}

// A step outside the line gives its nearest end pixel. The max keeps the bounds of std::clamp in
// order for a line without steps.
KbVector2<float> pixelAt(const zxing::PixelLine& line, int step) {
    const int last = std::max(0, line.stepCount() - 1);
    const int clamped = std::clamp(step, 0, last);
    return {float(line.getXAt(clamped)), float(line.getYAt(clamped))};
}

// A line along a row of the matrix from one whole pixel to a later one, both inside:
// its pixels are the row's own, read without a digital line's stepping, which on the
// code-aligned matrices every line follows.
struct MatrixRow {
    int first = 0;
    int last = 0;
    int y = 0;

    // The runs of the row, a word of bits at a time: where the colour next changes is the
    // first bit of the word that differs from the current colour.
    BcBinarizedWaveform runs(const zxing::BitMatrix& image) const {
        constexpr int bitsPerWord = 1 << zxing::BitMatrix::wordShift;
        const uint32_t* words = image.words().data() + size_t(y) * size_t(image.getRowSize());
        std::vector<uint16_t> widths;
        bool black = image.get(first, y);
        for (int x = first; x <= last; black = !black) {
            int end = x;
            while (true) {
                // Inverting the word for black makes every pixel of the other colour a set bit,
                // and the shift drops the pixels before end. Lower bits are pixels further left,
                // so the trailing zeros count how far the run still goes: three zeros at end 5 put
                // the change at 8.
                const uint32_t differs = (black ? ~words[end / bitsPerWord] : words[end / bitsPerWord]) >>
                                         (end % bitsPerWord);
                if (differs != 0) {
                    end += std::countr_zero(differs);
                    break;
                }
                // No change in the rest of this word, so go on at the start of the next: with
                // 32-bit words, end 37 moves by 27 to 64.
                end += bitsPerWord - end % bitsPerWord;
                if (end > last)
                    break;
            }
            // The word may hold pixels beyond the line's last one, so a run found to reach past it
            // is cut there.
            end = std::min(end, last + 1);
            widths.push_back(uint16_t(end - x));
            x = end;
        }
        BcBinarizedWaveform runs(widths.size());
        runs.setFirstRunIsWhite(!image.get(first, y));
        for (size_t i = 0; i < widths.size(); ++i)
            runs.setRun(i, widths[i]);
        return runs;
    }
};

// Accepts only lines running left to right along one row, with whole coordinates inside the image.
// For anything else, reversed and slanted lines included, the caller falls back to PixelLine.
std::optional<MatrixRow> matrixRow(const zxing::BitMatrix& image, KbVector2<float> from, KbVector2<float> to) {
    const auto whole = [](float value) { return value == std::floor(value); };
    if (from.y != to.y || !whole(from.x) || !whole(to.x) || !whole(from.y))
        return std::nullopt;
    const MatrixRow row{int(from.x), int(to.x), int(from.y)};
    if (row.first < 0 || row.first >= row.last || row.last >= image.getWidth() || row.y < 0 ||
        row.y >= image.getHeight())
        return std::nullopt;
    return row;
}

// Clamped into the line, as a digital line's steps are.
KbVector2<float> pixelAt(const MatrixRow& row, int step) {
    return {float(std::clamp(row.first + step, row.first, row.last)), float(row.y)};
}

// Adds the regular stretches of at least minimumSegmentRuns runs of a line, whose pixel
// at a step pixelAt(line, step) gives; true when one was added.
template <typename Line>
bool collectSegments(const BcBinarizedWaveform& runs, const Line& line, std::vector<BcBarSegment>& segments) {
    const int n = int(runs.runCount());
    if (n < minimumSegmentRuns)
        return false;
    const auto width = [&runs](int i) { return int(runs.run(size_t(i))); };

    // A code's first and last bars border on its quiet zone, lighter than the blurred
    // gaps between its bars, against which a binarization sets their outer edges: they
    // come out wider than the others. Widths are measured from the bar after the first,
    // and the last may be wider.
    const auto bordersQuietZone = [&](int bar, int space) {
        // A bar at either end of the line has no neighbour there and counts as bordering on a
        // quiet zone. Otherwise the space must be over six times the bar: beside a bar of 5, a
        // space of 31 qualifies and one of 30 does not.
        return space < 0 || space >= n || width(space) > 6 * width(bar);
    };
    bool added = false;
    // Starts at the first bar that has a space before it. When the line begins on black, run 0 is
    // skipped, as the line's start may have cut it.
    int i = runs.firstRunIsWhite() ? 1 : 2;
    // i moves by an even number of runs, so it stays on a bar. It goes past a kept stretch or a
    // single bar, else to the last bar of the short stretch, which lies further on, so the loop
    // always advances.
    while (i + 1 < n) {
        const int firstBar = bordersQuietZone(i, i - 1) && i + 2 < n ? width(i + 2) : width(i);
        const int firstSpace = width(i + 1);
        const int barTolerance = tolerance(firstBar);
        const int spaceTolerance = tolerance(firstSpace);
        int meanBar = firstBar;
        int meanSpace = firstSpace;
        int bar = firstBar;
        int j = i;
        bool reachesLineEnd = false;
        while (true) {
            if (j + 1 >= n) {
                reachesLineEnd = true;
                break;
            }
            const int space = width(j + 1);
            // The space must fit the bar before it, from a quarter of its width to six times it,
            // and stay near the running mean of the spaces.
            if (space > 6 * bar || 4 * space < bar || std::abs(space - meanSpace) > spaceTolerance)
                break;
            if (j + 2 >= n) {
                reachesLineEnd = true;
                break;
            }
            // The mean takes in the bar already accepted before the next is compared, so slow
            // drift is followed: mean 6 and bar 4 give 5. Halving gives recent widths the most
            // weight.
            meanBar = (bar + meanBar) / 2;
            const int nextBar = width(j + 2);
            // A wider bar is let through only before a quiet zone. The next pass then meets a
            // space over six times that bar and stops, so such a bar closes the stretch.
            if (std::abs(nextBar - meanBar) > barTolerance && !bordersQuietZone(j + 2, j + 3))
                break;
            meanSpace = (space + meanSpace) / 2;
            bar = nextBar;
            j += 2;
        }
        // A stretch that runs into the line's end is dropped, whatever its length, because its
        // last run may be cut; nothing is left to scan after it.
        if (reachesLineEnd)
            break;
        const int end = j + 1;
        const bool kept = end - i >= minimumSegmentRuns;
        if (kept) {
            // The runs before i add up to the step of the first bar's first pixel: one white run
            // of 10 puts it at step 10. The end point is likewise the first pixel after the last
            // bar.
            segments.push_back({pixelAt(line, int(runs.sumOfFirstRuns(size_t(i)))),
                                pixelAt(line, int(runs.sumOfFirstRuns(size_t(end)))), meanBar, meanSpace});
            added = true;
        }
        // The last bar of a stretch too short to keep may start one long enough: a mark
        // beyond the quiet zone makes a stretch of two with a code's first bar.
        i = kept || j == i ? j + 2 : j;
    }
    return added;
}

KbVector2<float> midpoint(KbVector2<float> a, KbVector2<float> b) {
    return (a + b) * 0.5f;
}

// Segments taken for one band. The two widths are those of the segment that founded the group and
// are not updated, so later segments cannot make them drift; the bounds grow with every segment.
struct BandGroup {
    int spaceWidth = 0;
    int barWidth = 0;
    float minAlong = 0;
    float minAcross = 0;
    float maxAlong = 0;
    float maxAcross = 0;
    std::vector<KbVector2<float>> points;

    bool takes(const BcBarSegment& segment, float a0, float a1, float c0) const {
        const int m = segment.spaceWidth;
        const int b = segment.barWidth;
        // Both widths must agree with the group's within a quarter of the segment's own, but at
        // least one pixel: a space of 12 allows 3, a space of 3 allows 1.
        if (std::abs(spaceWidth - m) > std::max(1, m / 4) || std::abs(barWidth - b) > std::max(1, b / 4))
            return false;
        const float y = float(spaceWidth);
        const float endTolerance = float(std::max(1, m / 4));
        const bool endsLineUp = std::fmod(a0 - minAlong, y) <= endTolerance ||
                                std::fmod(a0 - maxAlong, y) <= endTolerance ||
                                std::fmod(a1 - minAlong, y) <= endTolerance || std::fmod(a1 - maxAlong, y) <= endTolerance;
        if (!endsLineUp)
            return false;
        // The segment's start must lie within two space widths of one of the group's bounds across
        // the lines, which keeps separate bands apart.
        if (std::fabs(c0 - maxAcross) > 2 * y && std::fabs(c0 - minAcross) > 2 * y)
            return false;
        // Along the lines, a gap of up to ten space widths is bridged: 40 for spaces of 4.
        return std::min(a0, a1) <= maxAlong + 10 * y && std::max(a0, a1) >= minAlong - 10 * y;
    }

    void widen(float a0, float a1, float c0, float c1) {
        minAlong = std::min({minAlong, a0, a1});
        maxAlong = std::max({maxAlong, a0, a1});
        minAcross = std::min({minAcross, c0, c1});
        maxAcross = std::max({maxAcross, c0, c1});
    }
};

} // namespace

// Segments are collected in line order on both paths. Grouping depends on it, since a group's
// bounds across the lines grow outwards from one line to the next.
std::vector<BcBarBand> scanParallelLinesForEdges(const zxing::BitMatrix& image, int count, KbVector2<float> lineStart,
                                                 KbVector2<float> lineEnd, KbVector2<float> along,
                                                 KbVector2<float> step) {
    std::vector<BcBarSegment> segments;
    for (int i = 0; i < count; ++i) {
        const KbVector2<float> offset = step * float(i);
        const KbVector2<float> from = lineStart + offset;
        const KbVector2<float> to = lineEnd + offset;
        if (const std::optional<MatrixRow> row = matrixRow(image, from, to)) {
            collectSegments(row->runs(image), *row, segments);
            continue;
        }
        const zxing::PixelLine line(image, from, to);
        if (line.stepCount() > 1)
            collectRegularRunSegments(line, segments);
    }
    return groupSegmentsIntoBands(image, segments, along, step);
}

bool collectRegularRunSegments(const zxing::PixelLine& line, std::vector<BcBarSegment>& segments) {
    return collectSegments(BcBinarizedWaveform(line.toWaveform()), line, segments);
}

// Positions are compared as dot products, so they are in pixels only when along and step have unit
// length.
std::vector<BcBarBand> groupSegmentsIntoBands(const zxing::BitMatrix& image, const std::vector<BcBarSegment>& segments,
                                              KbVector2<float> along, KbVector2<float> step) {
    std::vector<BandGroup> groups;
    for (const BcBarSegment& segment : segments) {
        const float a0 = kbDot(segment.start, along);
        const float a1 = kbDot(segment.end, along);
        const float c0 = kbDot(segment.start, step);
        const float c1 = kbDot(segment.end, step);
        // The first group that takes the segment gets it, and groups are not merged later, so the
        // result depends on the order of the segments.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const BandGroup& g) { return g.takes(segment, a0, a1, c0); });
        if (group == groups.end()) {
            // The values follow BandGroup's field order, with the space width first; BcBarBand
            // below takes the bar width first.
            groups.push_back({segment.spaceWidth, segment.barWidth, std::min(a0, a1), std::min(c0, c1),
                              std::max(a0, a1), std::max(c0, c1), {}});
            // push_back may move the groups and in any case invalidates the end iterator, so it is
            // fetched again.
            group = groups.end() - 1;
        }
        group->widen(a0, a1, c0, c1);
        group->points.push_back(segment.start);
        group->points.push_back(segment.end);
    }

    std::vector<BcBarBand> bands;
    for (const BandGroup& group : groups) {
        KbQuadrilateral<float> box;
        // Each segment adds two points, so a group needs at least two segments to become a band.
        if (group.points.size() < 4 || !fitOrientedRectangle(group.points, box))
            continue;
        // The midpoints of two opposite sides are the ends of the band's centre line; they are
        // swapped if needed so that the band runs the way of along.
        KbVector2<float> first = midpoint(box[3], box[0]);
        KbVector2<float> second = midpoint(box[1], box[2]);
        if (kbDot(second - first, along) < 0)
            std::swap(first, second);
        const int bandWidth = int(std::sqrt(kbSquaredLength(box[0] - box[3])));
        const float length = std::sqrt(kbSquaredLength(second - first));
        // Guards the division by length below.
        if (length <= 0)
            continue;
        const KbVector2<float> direction = (second - first) * (1.0f / length);
        const int pitch = group.barWidth + group.spaceWidth;
        if (isQuietBeyondBandEnd(image, first, pitch, bandWidth, direction * -1.0f) &&
            isQuietBeyondBandEnd(image, second, pitch, bandWidth, direction))
            bands.push_back({first, second, group.barWidth, group.spaceWidth, bandWidth});
    }
    return bands;
}

// Walks three parallel rays outwards from the band's end, one from its middle and one to either
// side; one ray that meets too much dark is enough to refuse the end.
bool isQuietBeyondBandEnd(const zxing::BitMatrix& image, KbVector2<float> end, int pitch, int width,
                          KbVector2<float> outward) {
    // Three quarters of the width is more than half of it, so the side rays run outside the band's
    // long edges: width 40 and pitch 6 put them 30 pixels from the middle.
    const float reach = 0.75f * float(std::max(pitch, width));
    const KbVector2<float> side{-outward.y, outward.x};
    // Specks of noise up to a third of a pitch are let by; a bar is about half a pitch wide.
    const int speck = (pitch - 2) / 3;
    for (const int k : {-1, 0, 1}) {
        const KbVector2<float> start = end + side * (float(k) * reach);
        bool light = false;
        // Dark pixels count only once the ray has met light, since it may start on the outer bar
        // itself. They add up over the whole ray, not per speck: a pitch of 11 allows 3 and the
        // fourth fails.
        int darkAfterLight = 0;
        for (int s = 1; s <= 2 * pitch; ++s) {
            const KbVector2<float> p = start + outward * float(s);
            const int x = kbRoundToInt(p.x);
            const int y = kbRoundToInt(p.y);
            // A ray that leaves the image fails, so a band needs two pitches of image beyond each
            // end, on the side rays as well.
            if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
                return false;
            const bool dark = image.get(x, y);
            if (dark && light && ++darkAfterLight > speck)
                return false;
            light = light || !dark;
        }
    }
    return true;
}

// Takes the main directions of the point cloud from its scatter, projects the points on them and
// turns the extremes into corners. The box follows the points' spread and need not be the smallest
// one.
bool fitOrientedRectangle(const std::vector<KbVector2<float>>& points, KbQuadrilateral<float>& quadrilateral) {
    if (points.size() < 2)
        return false;
    const KbMatrixMN<float, 2, 2> scatter = pointScatter(points).first;
    KbMatrixMN<float, 2, 2> axes;
    KbMatrixMN<float, 2, 2> right;
    KbVectorN<float, 2> singular;
    kbSvd2x2(scatter, axes, singular, right);
    // A determinant that is not positive means the axes mirror the plane. Flipping the second one
    // makes them a rotation, so the corners do not change their turning sense from one fit to
    // another.
    if (axes(0, 0) * axes(1, 1) - axes(0, 1) * axes(1, 0) <= 0) {
        axes(0, 1) = -axes(0, 1);
        axes(1, 1) = -axes(1, 1);
    }
    KbVector2<float> minimum{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // lowest() is needed here: min() of a float is the smallest positive value, which would be
    // wrong for negative projections.
    KbVector2<float> maximum{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const KbVector2<float> p : points) {
        // The axes are the matrix's columns. The points are projected without subtracting the
        // mean, so the bounds are measured from the origin.
        const float first = axes(0, 0) * p.x + axes(1, 0) * p.y;
        const float second = axes(0, 1) * p.x + axes(1, 1) * p.y;
        minimum = {std::min(minimum.x, first), std::min(minimum.y, second)};
        maximum = {std::max(maximum.x, first), std::max(maximum.y, second)};
    }
    return kbParallelogramFromAxes(minimum, maximum, axes, quadrilateral);
}

// Sums products of deviations without dividing by the count, which scales the matrix but leaves
// its directions alone. The points (0,0), (4,0) and (8,0) have mean (4,0) and give 32 at (0,0) and
// zero elsewhere.
std::pair<KbMatrixMN<float, 2, 2>, KbVector2<float>> pointScatter(const std::vector<KbVector2<float>>& points) {
    KbVector2<float> mean;
    for (const KbVector2<float> p : points)
        mean = mean + p;
    if (!points.empty())
        mean = mean * (1.0f / float(points.size()));
    KbMatrixMN<float, 2, 2> scatter;
    scatter(0, 0) = scatter(0, 1) = scatter(1, 0) = scatter(1, 1) = 0;
    for (const KbVector2<float> p : points) {
        const float dx = p.x - mean.x;
        const float dy = p.y - mean.y;
        scatter(0, 0) += dx * dx;
        scatter(0, 1) += dx * dy;
        scatter(1, 1) += dy * dy;
    }
    scatter(1, 0) = scatter(0, 1);
    return {scatter, mean};
}
