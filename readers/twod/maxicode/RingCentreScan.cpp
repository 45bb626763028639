#include "readers/twod/maxicode/RingCentreScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zxing::maxicode {

namespace {

// Runs on either side of the light centre: dark, light, dark, light, dark.
constexpr int ringRuns = 5;

// num / den, for the tests of widths in whole numbers.
struct Ratio {
    int num;
    int den;
};
struct WidthRange {
    Ratio shortest;
    Ratio longest;
};
// Widths in ring widths. The rings are about one width each, the light centre about
// one and a half; print and binarization widen the dark ones at the cost of the
// light ones.
constexpr WidthRange ringWidths{{2, 5}, {2, 1}};
constexpr WidthRange centreWidths{{7, 10}, {3, 1}};
// The two sides of a crossing (share of the wider), the two crossings of one ring (in
// ring widths, at least a pixel), and a row's crossing against its column's.
constexpr Ratio sideSlack{7, 20};
constexpr Ratio pairSlackWidths{1, 2};
constexpr float widthRatio = 1.6f;
// Narrower rings are not resolved well enough to read the symbol: the inner runs of
// a crossing span at least a pixel each.
constexpr int narrowestInnerSum = 2 * (ringRuns - 1);

// The ring width of one crossing and its radius.
struct Crossing {
    float ringWidth = 0;
    // From the centre's middle to the outermost dark ring.
    float radius = 0;
};

// The boundaries of the centre and the five runs on either side, in order along a
// row or a column: the centre run lies between entries ringRuns and ringRuns + 1.
using Edges = std::array<int, 2 * ringRuns + 2>;

// The light centre is at least as wide as the light rings: ink spreads into both. Of
// the tests of a crossing the one that costs least and refuses most light runs.
inline bool centreIsWidestLight(const int* edges) {
    const int centre = edges[ringRuns + 1] - edges[ringRuns];
    const auto narrower = [&](int run) { return edges[run + 1] - edges[run] <= centre; };
    return narrower(ringRuns - 2) && narrower(ringRuns + 2) && narrower(ringRuns - 4) && narrower(ringRuns + 4);
}

// Whether the runs between the edges, whose centre is the widest light run, make a
// crossing of the rings. The outermost dark ring may run into dark modules beyond it:
// only its start counts. Most light runs of a row that pass the first test are asked,
// so the tests that cost least and refuse most come first, in whole numbers: with s
// the inner runs' sum, a run r is b ring widths wide when r * innerRuns = b * s.
inline bool widestCentreIsCrossing(const int* edges, Crossing& crossing) {
    constexpr int innerRuns = 2 * (ringRuns - 1);
    const int centre = edges[ringRuns + 1] - edges[ringRuns];
    const int left = edges[ringRuns] - edges[1];
    const int right = edges[2 * ringRuns] - edges[ringRuns + 1];
    const int sum = left + right;
    const auto atLeast = [&](int run, Ratio widths) { return run * innerRuns * widths.den >= widths.num * sum; };
    const auto atMost = [&](int run, Ratio widths) { return run * innerRuns * widths.den <= widths.num * sum; };
    if (sum < narrowestInnerSum || !atLeast(centre, centreWidths.shortest) || !atMost(centre, centreWidths.longest) ||
        std::abs(left - right) * sideSlack.den > sideSlack.num * std::max(left, right))
        return false;
    // Each inner ring is crossed twice, about as wide on either side, and the two dark
    // and the two light inner rings are about as wide as each other.
    const int pairSlack = std::max(innerRuns, sum * pairSlackWidths.num / pairSlackWidths.den);
    const auto alike = [&](int a, int b) { return std::abs(a - b) * innerRuns <= pairSlack; };
    const auto run = [&](int k) { return edges[k + 1] - edges[k]; };
    for (int ring = 1; ring < ringRuns; ++ring)
        if (!alike(run(ringRuns - ring), run(ringRuns + ring)))
            return false;
    for (const int side : {-1, 1})
        for (const int ring : {1, 2})
            if (!alike(run(ringRuns + side * ring), run(ringRuns + side * (ring + 2))))
                return false;
    for (int ring = 1; ring <= ringRuns; ++ring)
        for (const int k : {ringRuns - ring, ringRuns + ring})
            if (!atLeast(run(k), ringWidths.shortest) || (ring < ringRuns && !atMost(run(k), ringWidths.longest)))
                return false;
    crossing.ringWidth = float(sum) / float(innerRuns);
    crossing.radius = float(centre) / 2 + float(sum) / 2;
    return true;
}

bool isCrossing(const int* edges, Crossing& crossing) {
    return centreIsWidestLight(edges) && widestCentreIsCrossing(edges, crossing);
}

// The light runs from `first` on (every other run) with ringRuns runs on either side
// that centreIsWidestLight passes, in order, from the row's edges (runCount + 1 of
// them). It is asked of every light run of every row: four runs at a time where the
// vectors allow, over the runs' widths (kept in `widths` from call to call).
void widestLightRuns(const std::vector<int>& edges, int first, int runCount, [[maybe_unused]] std::vector<int>& widths,
                     std::vector<int>& out) {
    out.clear();
    const int end = runCount - ringRuns;
#if defined(__SSE2__)
    // The last group reads two widths past the last run, for lanes it ignores.
    widths.resize(std::max(widths.size(), size_t(runCount) + 2));
    for (int k = 0; k < runCount; ++k)
        widths[size_t(k)] = edges[size_t(k + 1)] - edges[size_t(k)];
    // From an even run on, the light runs take the same two of every four lanes.
    const int lightLanes = first % 2 == 0 ? 0b0101 : 0b1010;
    const auto at = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(widths.data() + k)); };
    for (int base = first & ~1; base < end; base += 4) {
        const __m128i centre = at(base);
        __m128i wider = _mm_cmpgt_epi32(at(base - 4), centre);
        wider = _mm_or_si128(wider, _mm_cmpgt_epi32(at(base - 2), centre));
        wider = _mm_or_si128(wider, _mm_cmpgt_epi32(at(base + 2), centre));
        wider = _mm_or_si128(wider, _mm_cmpgt_epi32(at(base + 4), centre));
        for (int lanes = ~_mm_movemask_ps(_mm_castsi128_ps(wider)) & lightLanes; lanes != 0; lanes &= lanes - 1) {
            const int k = base + std::countr_zero(unsigned(lanes));
            if (k < end)
                out.push_back(k);
        }
    }
#else
    for (int k = first; k < end; k += 2)
        if (centreIsWidestLight(&edges[size_t(k - ringRuns)]))
            out.push_back(k);
#endif
}

// The pixels of one column, a word read and masked per pixel: the tests along a
// column read many of them round each of the crossings a row finds.
class ColumnBits {
public:
    ColumnBits(const BitMatrix& image, int x)
        : first_(image.words().data() + x / BitMatrix::bitsPerWord), stride_(size_t(image.getRowSize())),
          mask_(1u << (x % BitMatrix::bitsPerWord)), height_(image.getHeight()) {}

    int height() const { return height_; }
    // y must lie in the column.
    bool get(int y) const { return (first_[size_t(y) * stride_] & mask_) != 0; }

private:
    const uint32_t* first_;
    size_t stride_;
    uint32_t mask_;
    int height_;
};

// Whether the walks along the four diagonals from the centre meet the outermost dark
// ring where a circle of the radius would: rings are round, the runs of modules that
// can pass for them along one row and one column are not.
bool diagonalsAgree(const BitMatrix& image, KbVector2<int> centre, float radius) {
    constexpr float radiusSlack = 0.35f;
    constexpr int diagonalsAgreeing = 3;
    const int reach = int(2 * radius) + 2;
    int agreeing = 0;
    for (const auto& [dx, dy] : {std::pair{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
        const bool centreColour = image.get(centre.x, centre.y);
        bool colour = centreColour;
        int changes = 0;
        for (int step = 1; step <= reach; ++step) {
            const int x = centre.x + dx * step, y = centre.y + dy * step;
            if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
                break;
            if (image.get(x, y) == colour)
                continue;
            colour = !colour;
            if (++changes < ringRuns)
                continue;
            const float distance = (float(step) - 0.5f) * 1.4142136f;
            agreeing += std::fabs(distance - radius) <= radiusSlack * radius ? 1 : 0;
            break;
        }
    }
    return agreeing >= diagonalsAgreeing;
}

// Whether the column through the centre of a row's crossing shows the same rings at
// the same distances: a pixel in the ring's colour above and below the middle of each
// inner ring, or next to it along the column (the row need not pass through the very
// centre, and rings of a pixel or two are drawn unevenly). A few pixel reads that most
// runs of noise and print fail, before the column is walked. The outer rings may be
// met a little off on a symbol seen at a slant.
bool columnLooksAlike(const ColumnBits& column, int y, const int* edges) {
    constexpr int inner = ringRuns - 1;
    constexpr int outerMisses = 1;
    const bool ringDark = !column.get(y);
    // Twice a run's middle, so that the half distances between middles round in whole numbers.
    const auto twiceMiddle = [&](int run) { return edges[run] + edges[run + 1]; };
    const auto darkAt = [&](int row) { return row >= 0 && row < column.height() && column.get(row); };
    int misses = 0;
    for (int ring = 1; ring <= inner; ++ring) {
        // Half the distance between the ring's two middles, halves rounded up.
        const int distance = (twiceMiddle(ringRuns + ring) - twiceMiddle(ringRuns - ring) + 2) / 4;
        const bool dark = ringDark == (ring % 2 == 1);
        for (const int row : {y - distance, y + distance}) {
            if (darkAt(row) == dark || darkAt(row - 1) == dark || darkAt(row + 1) == dark)
                continue;
            if (ring <= 2 || ++misses > outerMisses)
                return false;
        }
    }
    return true;
}

// The edges of the column's runs round the run that holds y; false when the column
// ends first.
bool columnEdges(const ColumnBits& column, int y, Edges& edges) {
    const bool centreColour = column.get(y);
    // Walks away from y and writes the edges it passes, from the centre run's outwards.
    const auto walk = [&](int step, int first) {
        bool colour = centreColour;
        int index = 0;
        for (int position = y + step; position >= 0 && position < column.height(); position += step) {
            if (column.get(position) == colour)
                continue;
            // An edge lies between two pixels: at the later one along the column.
            edges[size_t(first + step * index)] = step > 0 ? position : position + 1;
            if (++index > ringRuns)
                return true;
            colour = !colour;
        }
        return false;
    };
    return walk(-1, ringRuns) && walk(1, ringRuns + 1);
}

// The crossings of one bull's-eye: their centres, how far from their mean a further
// one may lie, the row of the first and the widest rings.
struct Cluster {
    KbVector2<float> sum;
    float reach;
    int count;
    int firstRow;
    float ringWidth;

    KbVector2<float> centre() const { return sum * (1.0f / float(count)); }
};

} // namespace

std::vector<KbVector2<float>> findRingCentres(const BitMatrix& image, std::size_t maxCount) {
    const int width = image.getWidth();
    const int height = image.getHeight();
    const int rowSize = image.getRowSize();
    const std::vector<uint32_t>& words = image.words();
    // A change of colour at most at every pixel, and the row's two ends; kept from
    // call to call.
    thread_local std::vector<int> edges;
    edges.resize(size_t(width) + 2);
    // The light runs that may be centres and the work area that finds them; kept as the
    // edges are.
    thread_local std::vector<int> widths;
    thread_local std::vector<int> candidates;
    std::vector<Cluster> clusters;
    for (int y = 0; y < height; ++y) {
        // Where the colour changes along the row, read a word at a time.
        const uint32_t* row = words.data() + size_t(y) * size_t(rowSize);
        int* edge = edges.data();
        *edge++ = 0;
        uint32_t previous = row[0] & 1u;
        for (int w = 0; w < rowSize; ++w) {
            uint32_t changes = row[w] ^ ((row[w] << 1) | previous);
            previous = row[w] >> 31;
            const int base = w * BitMatrix::bitsPerWord;
            if (width - base < BitMatrix::bitsPerWord)
                changes &= (1u << (width - base)) - 1;
            for (; changes != 0; changes &= changes - 1)
                *edge++ = base + std::countr_zero(changes);
        }
        *edge++ = width;
        const int runCount = int(edge - edges.data()) - 1;
        const bool firstDark = row[0] & 1u;
        // Light runs with five runs on either side: the runs alternate in colour from
        // the first one's.
        widestLightRuns(edges, firstDark ? ringRuns : ringRuns + 1, runCount, widths, candidates);
        for (const int k : candidates) {
            Crossing across;
            const int* around = &edges[size_t(k - ringRuns)];
            if (!widestCentreIsCrossing(around, across))
                continue;
            const int x = (edges[size_t(k)] + edges[size_t(k + 1)] - 1) / 2;
            const ColumnBits bits(image, x);
            if (!columnLooksAlike(bits, y, around))
                continue;
            Edges column;
            Crossing down;
            if (!columnEdges(bits, y, column) || !isCrossing(column.data(), down))
                continue;
            const int top = column[ringRuns], bottom = column[ringRuns + 1] - 1;
            const float ratio = across.ringWidth / down.ringWidth;
            if (ratio > widthRatio || ratio < 1 / widthRatio)
                continue;
            const int middle = (top + bottom) / 2;
            if (!diagonalsAgree(image, {x, middle}, (across.radius + down.radius) / 2))
                continue;
            const KbVector2<float> centre{float(x), float(top + bottom) * 0.5f};
            const float ringWidth = std::max(across.ringWidth, down.ringWidth);
            const float reach = 2 * ringWidth;
            // Clusters are in the order of their first rows, and one bull's-eye's
            // crossings lie within a few ring widths of rows.
            auto near = clusters.rbegin();
            while (near != clusters.rend() && float(near->firstRow) >= float(y) - 2 * reach &&
                   kbSquaredLength(near->centre() - centre) > near->reach * near->reach)
                ++near;
            if (near == clusters.rend() || float(near->firstRow) < float(y) - 2 * reach) {
                clusters.push_back({centre, reach, 1, y, ringWidth});
            } else {
                near->sum = near->sum + centre;
                ++near->count;
                near->ringWidth = std::max(near->ringWidth, ringWidth);
            }
        }
    }
    // Most crossings first; among equals the widest rings, which noise seldom makes.
    std::stable_sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) {
        return a.count != b.count ? a.count > b.count : a.ringWidth > b.ringWidth;
    });
    std::vector<KbVector2<float>> centres;
    for (size_t i = 0; i < clusters.size() && i < maxCount; ++i)
        centres.push_back(clusters[i].centre());
    return centres;
}

} // namespace zxing::maxicode
