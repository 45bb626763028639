#include "readers/twod/maxicode/GreyRingCentres.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace zxing::maxicode {

namespace {

// Votes are cast every half pixel, from a pixel out: nearer, an edge points at the module or
// ring it bounds rather than at a centre.
constexpr float voteStep = 0.5f;
constexpr float nearestVote = 1;
// Edges weaker than this share of the grey's range are noise.
constexpr float leastEdgeShare = 0.1f;
// Too little contrast holds no rings.
constexpr int leastRange = 24;
// A centre's votes (over three by three pixels) at least this many times the window's mean:
// the rings' centre gathers two to three times as many, print seldom half again as many.
constexpr float leastPeakShare = 1.5f;
// Centres returned lie at least this many pixels apart.
constexpr int peakSpacing = 3;
// Noise: most pixels are clear edges, and the grey of pixels one or two apart hardly depends on
// each other; rings, print and any surface a camera sees make it alike, or opposite where rings
// are a pixel and a half wide. Every edge of noise would vote, and no centre would stand out.
constexpr float leastNoiseEdgeShare = 0.5f;
constexpr float mostNoiseStructure = 0.05f;

// How far the grey is from noise: the larger size of its correlation between pixels one apart
// and two apart, across and down; 0 where the grey is even.
float structureOf(const std::vector<uint8_t>& grey, int width, int height) {
    int64_t sum = 0, squares = 0;
    std::array<int64_t, 2> products{}, pairs{};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = grey.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const int64_t value = row[x];
            sum += value;
            squares += value * value;
            for (int lag = 1; lag <= 2; ++lag) {
                if (x + lag < width) {
                    products[size_t(lag - 1)] += value * row[x + lag];
                    ++pairs[size_t(lag - 1)];
                }
                if (y + lag < height) {
                    products[size_t(lag - 1)] += value * row[size_t(lag) * size_t(width) + size_t(x)];
                    ++pairs[size_t(lag - 1)];
                }
            }
        }
    }
    const double n = double(width) * double(height);
    const double mean = double(sum) / n, variance = double(squares) / n - mean * mean;
    if (!(variance > 0))
        return 0;
    double structure = 0;
    for (size_t i = 0; i < products.size(); ++i)
        if (pairs[i] > 0)
            structure = std::max(structure, std::fabs(double(products[i]) / double(pairs[i]) - mean * mean) / variance);
    return float(structure);
}

// Whether the grey of the area is noise, edgeCount of its inner pixels clear edges.
bool isNoise(const std::vector<uint8_t>& grey, int width, int height, size_t edgeCount) {
    const float inner = float(width - 2) * float(height - 2);
    return float(edgeCount) > leastNoiseEdgeShare * inner && structureOf(grey, width, height) < mostNoiseStructure;
}

// An interval of distances along a ray.
struct Span {
    float from, to;
    Span meet(Span other) const { return {std::max(from, other.from), std::min(to, other.to)}; }
};

// The distances t at which c + t u lies in [0, size), a little widened: the caller tests each
// vote's point itself, the span only spares it the distances that surely miss.
Span spanInWindow(float c, float u, float size) {
    constexpr float slack = voteStep;
    if (std::fabs(u) < 1e-6f)
        return c >= 0 && c < size ? Span{-INFINITY, INFINITY} : Span{INFINITY, -INFINITY};
    const float t0 = -c / u, t1 = (size - c) / u;
    return {std::min(t0, t1) - slack, std::max(t0, t1) + slack};
}

// The indices of the ascending distances that lie in the span, as [first, last).
std::pair<size_t, size_t> distanceRange(const std::vector<float>& distances, Span span) {
    const auto first = std::lower_bound(distances.begin(), distances.end(), span.from);
    const auto last = std::upper_bound(first, distances.end(), span.to);
    return {size_t(first - distances.begin()), size_t(last - distances.begin())};
}

} // namespace

std::vector<KbVector2<float>> findRingCentresInGrey(const KbIImage& image, KbVector2<float> hint, float reach,
                                                    float ringReach, std::size_t maxCount, int leastVotes) {
    std::vector<KbVector2<float>> centres;
    // The window of centres; the edges that vote lie up to ringReach beyond it, and the gradient
    // takes a pixel more on each side.
    const int left = std::max(0, int(std::floor(hint.x - reach)));
    const int top = std::max(0, int(std::floor(hint.y - reach)));
    const int right = std::min(image.width(), int(std::ceil(hint.x + reach)));
    const int bottom = std::min(image.height(), int(std::ceil(hint.y + reach)));
    const int width = right - left, height = bottom - top;
    if (maxCount == 0 || width < 3 || height < 3 || !(ringReach >= nearestVote))
        return centres;
    const int margin = int(std::ceil(ringReach)) + 1;
    const int areaLeft = std::max(0, left - margin), areaTop = std::max(0, top - margin);
    const int areaRight = std::min(image.width(), right + margin);
    const int areaBottom = std::min(image.height(), bottom + margin);
    const int areaWidth = areaRight - areaLeft, areaHeight = areaBottom - areaTop;
    std::vector<uint8_t> grey(size_t(areaWidth) * size_t(areaHeight));
    int lowest = 255, highest = 0;
    for (int y = 0; y < areaHeight; ++y)
        for (int x = 0; x < areaWidth; ++x) {
            const uint8_t value = image.getPixel(areaLeft + x, areaTop + y);
            grey[size_t(y) * size_t(areaWidth) + size_t(x)] = value;
            lowest = std::min(lowest, int(value));
            highest = std::max(highest, int(value));
        }
    if (highest - lowest < leastRange)
        return centres;
    const float leastEdge = leastEdgeShare * float(highest - lowest);

    // The clear edges, from the pixel's centre in the window's pixels, with the unit gradient.
    struct Edge {
        float cx, cy, ux, uy;
    };
    std::vector<Edge> edges;
    const auto at = [&](int x, int y) { return float(grey[size_t(y) * size_t(areaWidth) + size_t(x)]); };
    for (int y = 1; y + 1 < areaHeight; ++y)
        for (int x = 1; x + 1 < areaWidth; ++x) {
            const float gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                              2 * at(x - 1, y) - at(x - 1, y + 1)) / 8;
            const float gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                              2 * at(x, y - 1) - at(x + 1, y - 1)) / 8;
            const float magnitude = std::sqrt(gx * gx + gy * gy);
            if (magnitude >= leastEdge)
                edges.push_back({float(areaLeft + x - left) + 0.5f, float(areaTop + y - top) + 0.5f, gx / magnitude,
                                 gy / magnitude});
        }
    if (isNoise(grey, areaWidth, areaHeight, edges.size()))
        return centres;

    std::vector<float> distances;
    for (float d = nearestVote; d <= ringReach; d += voteStep)
        distances.push_back(d);
    std::vector<int> votes(size_t(width) * size_t(height), 0);
    for (const Edge& edge : edges)
        // Most edges lie beside the window, and most of their votes would fall outside it:
        // only the distances whose votes may land inside are walked.
        for (const float side : {1.0f, -1.0f}) {
            const Span inside = spanInWindow(edge.cx, side * edge.ux, float(width))
                                    .meet(spanInWindow(edge.cy, side * edge.uy, float(height)));
            const auto [first, last] = distanceRange(distances, inside);
            for (size_t k = first; k < last; ++k) {
                const float px = edge.cx + side * distances[k] * edge.ux, py = edge.cy + side * distances[k] * edge.uy;
                if (px >= 0 && py >= 0 && px < float(width) && py < float(height))
                    ++votes[size_t(py) * size_t(width) + size_t(px)];
            }
        }

    // The votes over three by three pixels round each pixel of the window.
    std::vector<int> boxes(votes.size(), 0);
    long total = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            total += votes[size_t(y) * size_t(width) + size_t(x)];
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height)
                        sum += votes[size_t(y + dy) * size_t(width) + size_t(x + dx)];
            boxes[size_t(y) * size_t(width) + size_t(x)] = sum;
        }
    const float leastPeak = leastPeakShare * 9 * float(total) / float(votes.size());
    while (centres.size() < maxCount) {
        const auto peak = std::max_element(boxes.begin(), boxes.end());
        if (float(*peak) < leastPeak || *peak <= 0 || *peak < leastVotes)
            break;
        const int px = int(peak - boxes.begin()) % width, py = int(peak - boxes.begin()) / width;
        // The mean of the votes round the peak places the centre between pixels.
        float sx = 0, sy = 0, sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (px + dx >= 0 && py + dy >= 0 && px + dx < width && py + dy < height) {
                    const float v = float(votes[size_t(py + dy) * size_t(width) + size_t(px + dx)]);
                    sx += v * float(dx);
                    sy += v * float(dy);
                    sum += v;
                }
        centres.push_back({float(left + px) + 0.5f + sx / sum, float(top + py) + 0.5f + sy / sum});
        for (int y = std::max(0, py - peakSpacing); y <= std::min(height - 1, py + peakSpacing); ++y)
            for (int x = std::max(0, px - peakSpacing); x <= std::min(width - 1, px + peakSpacing); ++x)
                boxes[size_t(y) * size_t(width) + size_t(x)] = 0;
    }
    return centres;
}

} // namespace zxing::maxicode
