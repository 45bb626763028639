#include "readers/twod/datamatrix/DetectionBand.h"

#include "base/KbFitLine.h"
#include "readers/twod/datamatrix/ClampedPixel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zxing::datamatrix {
namespace {

using Vec = KbVector2<float>;

float norm(Vec a) { return std::hypot(a.x, a.y); }
Vec unit(Vec a) {
    const float n = norm(a);
    return n > 0 ? a * (1 / n) : Vec{0, 0};
}
float cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

bool hasColour(const BitMatrix& image, Vec p, uint8_t colour) { return isSetAt(image, p) == (colour != 0); }

// A band longer or wider than twice the picture's sides together comes from corners fitted far
// outside the picture: its probes would all be clamped onto the border, and there were billions
// of them. No edge of a symbol in the picture lies along it.
bool fitsPicture(const BitMatrix& image, const DetectionBand& band) {
    const float reach = 2.0f * float(image.getWidth() + image.getHeight());
    return band.length <= reach && band.width <= reach;
}

} // namespace

void alignBandToLine(const BitMatrix& image, DetectionBand& band) {
    if (!fitsPicture(image, band))
        return;
    const int reach = int(std::lround(2 * band.width));
    const int points = band.length / 2 < 1 ? 0 : int(std::lround(band.length / 2));
    std::vector<int> counts;
    for (int i = -reach; i < reach; ++i) {
        int count = 0;
        for (int j = 0; j < points; ++j)
            if (hasColour(image, band.origin + band.across * float(i) + band.along * float(j), band.colour))
                ++count;
        counts.push_back(count);
    }
    const int best = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (best == 0)
        return;
    // The first offset nearly as full as the best: on a turned line the fullest one
    // can lie deep inside it, a pixel or two of rounding ahead of its outer edge.
    for (size_t k = 0; k < counts.size(); ++k)
        if (10 * counts[k] >= 9 * best) {
            band.origin = band.origin + band.across * float(int(k) - reach);
            return;
        }
}

BandEdge sampleBandProfile(const BitMatrix& image, const DetectionBand& band) {
    if (!fitsPicture(image, band))
        return {};
    const float acrossLength = norm(band.across);
    const int steps = std::max(int(std::floor(band.width * acrossLength)) + 1, 2);
    const Vec back = unit(band.across);
    const Vec s0 = band.origin + band.across * (0.5f * band.width);
    const Vec e0 = s0 + band.along * (band.length - 1);
    const float lineLength = norm(e0 - s0);
    const int n = lineLength < 1 ? 0 : int(std::lround(lineLength));
    if (n == 0)
        return {};
    const Vec m = unit(e0 - s0);
    Vec half = m * 0.5f;
    if (half.x + half.y < 0)
        half = half * -1.0f;
    const Vec pixelOffset{std::max(back.x, 0.0f), std::max(back.y, 0.0f)};

    // -1: open; 0: blocked by the middle line; j: taken on line j.
    std::vector<int> marks(size_t(n), -1);
    for (int k = 0; k < n; ++k)
        if (!hasColour(image, s0 + m * float(k), band.colour))
            marks[size_t(k)] = 0;
    const int minPoints = std::max(n / 10, 5);
    int lo = n;
    int hi = 0;
    std::vector<Vec> edges;
    for (int j = 1; j < steps; ++j) {
        const Vec start = s0 - back * float(j);
        const int positions = std::min(n, int(std::lround(norm((e0 - back * float(j)) - start))));
        for (int k = 0; k < positions; ++k) {
            const Vec p = start + m * float(k);
            if (hasColour(image, p, band.colour) || marks[size_t(k)] != -1)
                continue;
            auto open = [&](int neighbour) { return marks[size_t(neighbour)] == j || marks[size_t(neighbour)] == -1; };
            if ((k > 0 && !open(k - 1)) || (k < positions - 1 && !open(k + 1)))
                continue;
            marks[size_t(k)] = j;
            edges.push_back({std::floor(p.x + pixelOffset.x) + half.x, std::floor(p.y + pixelOffset.y) + half.y});
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        }
        if (lo < n / 4 && hi > 3 * n / 4 && int(edges.size()) > minPoints)
            break;
    }
    if (edges.size() < 2)
        return {};
    const Vec u = band.along;
    const KbFitLine fit{{u.x, u.y, -u.y, u.x}, 1.5f};
    KbFitLine::Segment<float> segment;
    uint64_t inliers = 0;
    if (!KbFitLine::fit(fit, edges, segment, inliers))
        return {};
    const Vec p1{segment.x1, segment.y1};
    const Vec p2{segment.x2, segment.y2};
    BandEdge edge{{0, 0}, p2, true};
    const Vec direction = unit(p2 - p1);
    const float c = cross(direction, back);
    if (std::fabs(c) >= 1e-5f)
        edge.start = p1 + direction * (cross(band.origin - p1, back) / c);
    return edge;
}

} // namespace zxing::datamatrix
