#include "readers/twod/aztec/AztecOutlineFit.h"

#include "base/KbPixelMath.h"

#include <cmath>
#include <vector>

namespace zxing::aztec {

namespace {

// Each module of a side is searched from this far outside the expected outline inwards.
constexpr float searchOutside = 4.0f;
constexpr float searchInside = 2.0f;
constexpr float searchStep = 0.1f;
// The outline's edge is the first dark pixel after this much light: a narrow quiet zone
// with dark ground beyond it still shows the symbol's edge.
constexpr float minimumQuietZone = 1.0f;
// Edges within this many modules of a side's line lie on it.
constexpr float lineTolerance = 0.4f;
// A side's line rests on edges at least a third of the side apart, and on a quarter of the
// side's modules at least: the outer layer is about half dark.
constexpr int lineSpanDivisor = 3;
constexpr int lineSupportDivisor = 4;
// An edge beyond a side's line speaks against it as much as two on it speak for it.
constexpr int beyondWeight = 2;

// Where the outward search across the outline at module t of a side first meets a dark
// pixel: t along the side, depth outwards from the expected outline, in modules.
struct Edge {
    float t;
    float depth;
    KbVector2<float> point;
    // One module further out: where the edge of an outer module beside an inner one would be.
    KbVector2<float> outerPoint;
};

struct Line {
    KbVector2<float> point;
    KbVector2<float> direction;
};

bool darkAt(const BitMatrix& image, KbVector2<float> p) {
    const int x = kbRoundToInt(p.x);
    const int y = kbRoundToInt(p.y);
    return x >= 0 && y >= 0 && x < image.getWidth() && y < image.getHeight() && image.get(x, y);
}

// Side 0 top, 1 right, 2 bottom, 3 left: the outline's point at t and its outward normal.
void sideFrame(int side, float t, float d, KbVector2<float>& origin, KbVector2<float>& outward) {
    switch (side) {
    case 0:
        origin = {t, 0};
        outward = {0, -1};
        break;
    case 1:
        origin = {d, t};
        outward = {1, 0};
        break;
    case 2:
        origin = {t, d};
        outward = {0, 1};
        break;
    default:
        origin = {0, t};
        outward = {-1, 0};
        break;
    }
}

std::vector<Edge> findEdges(const BitMatrix& image, const PerspectiveTransform& transform, int dimension, int side) {
    std::vector<Edge> edges;
    const float d = float(dimension);
    for (int m = 0; m < dimension; ++m) {
        const float t = float(m) + 0.5f;
        KbVector2<float> origin;
        KbVector2<float> outward;
        sideFrame(side, t, d, origin, outward);
        // The first dark pixel after a light gap of a module: marks beyond the quiet zone, or
        // the ground around a narrow one, are passed over.
        float lightRun = 0;
        for (float depth = searchOutside; depth >= -searchInside; depth -= searchStep) {
            if (!darkAt(image, transform.transform(origin + outward * depth))) {
                lightRun += searchStep;
                continue;
            }
            if (lightRun >= minimumQuietZone) {
                const float edge = depth + 0.5f * searchStep;
                edges.push_back({t, edge, transform.transform(origin + outward * edge),
                                 transform.transform(origin + outward * (edge + 1.0f))});
                break;
            }
            lightRun = 0;
        }
    }
    return edges;
}

// The edges on the outermost of the lines, one module apart, that the edges of the outer
// layer's dark modules and of those a module further in lie on (in modules across the side):
// the line through two edges that most edges lie on or a module inside of, and few beyond.
// A line slanting from the one row of edges to the other gathers fewer, and leaves outer ones
// beyond it.
std::vector<KbVector2<float>> outermostLineEdges(const std::vector<Edge>& edges, int dimension) {
    const float minimumSpan = float(dimension) / float(lineSpanDivisor);
    int bestScore = 0;
    size_t bestI = 0;
    size_t bestJ = 0;
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const float span = edges[j].t - edges[i].t;
            if (span < minimumSpan)
                continue;
            const float slope = (edges[j].depth - edges[i].depth) / span;
            size_t count = 0;
            size_t beyond = 0;
            for (const Edge& e : edges) {
                const float off = e.depth - (edges[i].depth + slope * (e.t - edges[i].t));
                count += std::abs(off) <= lineTolerance || std::abs(off + 1.0f) <= lineTolerance ? 1 : 0;
                beyond += off > lineTolerance ? 1 : 0;
            }
            const int score = int(count) - beyondWeight * int(beyond);
            if (score > bestScore) {
                bestScore = score;
                bestI = i;
                bestJ = j;
            }
        }
    }
    std::vector<KbVector2<float>> points;
    if (bestScore <= 0)
        return points;
    const float slope = (edges[bestJ].depth - edges[bestI].depth) / (edges[bestJ].t - edges[bestI].t);
    size_t outer = 0;
    for (const Edge& e : edges) {
        const float off = e.depth - (edges[bestI].depth + slope * (e.t - edges[bestI].t));
        if (std::abs(off) <= lineTolerance) {
            points.push_back(e.point);
            ++outer;
        } else if (std::abs(off + 1.0f) <= lineTolerance) {
            points.push_back(e.outerPoint);
        }
    }
    if (outer < size_t(dimension / lineSupportDivisor))
        points.clear();
    return points;
}

// The least-squares line through the points, measured across it.
std::optional<Line> fitLine(const std::vector<KbVector2<float>>& points) {
    if (points.size() < 2)
        return std::nullopt;
    KbVector2<float> mean{};
    for (const auto& p : points)
        mean = mean + p;
    mean = mean * (1.0f / float(points.size()));
    float xx = 0;
    float xy = 0;
    float yy = 0;
    for (const auto& p : points) {
        const KbVector2<float> q = p - mean;
        xx += q.x * q.x;
        xy += q.x * q.y;
        yy += q.y * q.y;
    }
    const float angle = 0.5f * std::atan2(2.0f * xy, xx - yy);
    return Line{mean, {std::cos(angle), std::sin(angle)}};
}

std::optional<KbVector2<float>> intersect(const Line& a, const Line& b) {
    const float cross = a.direction.x * b.direction.y - a.direction.y * b.direction.x;
    if (std::abs(cross) < 1e-3f)
        return std::nullopt;
    const KbVector2<float> delta = b.point - a.point;
    const float t = (delta.x * b.direction.y - delta.y * b.direction.x) / cross;
    return a.point + a.direction * t;
}

}  // namespace

std::optional<std::array<KbVector2<float>, 4>> fitSymbolOutline(const BitMatrix& image,
                                                                const PerspectiveTransform& moduleToImage,
                                                                int dimension) {
    if (dimension <= 0)
        return std::nullopt;
    std::array<Line, 4> sides;
    for (int side = 0; side < 4; ++side) {
        const auto line = fitLine(outermostLineEdges(findEdges(image, moduleToImage, dimension, side), dimension));
        if (!line)
            return std::nullopt;
        sides[size_t(side)] = *line;
    }
    // Top-left, top-right, bottom-right, bottom-left: where each side meets the one before.
    std::array<KbVector2<float>, 4> corners;
    for (size_t k = 0; k < 4; ++k) {
        const auto corner = intersect(sides[(k + 3) % 4], sides[k]);
        if (!corner || !std::isfinite(corner->x) || !std::isfinite(corner->y))
            return std::nullopt;
        corners[k] = *corner;
    }
    return corners;
}

bool drawsASymbol(const PerspectiveTransform& moduleToImage, int dimension) {
    const float d = float(dimension);
    const KbVector2<float> grid[4] = {{0, 0}, {d, 0}, {d, d}, {0, d}};
    KbVector2<float> corners[4];
    for (size_t i = 0; i < 4; ++i)
        corners[i] = moduleToImage.transform(grid[i]);
    float turn = 0;
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<float> side = corners[(i + 1) % 4] - corners[i];
        const KbVector2<float> next = corners[(i + 2) % 4] - corners[(i + 1) % 4];
        const float cross = side.x * next.y - side.y * next.x;
        if (std::hypot(side.x, side.y) < 0.5f * d || (turn != 0 && (cross > 0) != (turn > 0)))
            return false;
        turn = cross;
    }
    return true;
}

}  // namespace zxing::aztec
