#include "readers/twod/datamatrix/LCornerArms.h"

#include "readers/twod/datamatrix/ClampedPixel.h"
#include "readers/twod/datamatrix/DetectionBand.h"
#include "readers/twod/datamatrix/TimingModules.h"

#include <algorithm>
#include <cmath>

namespace zxing::datamatrix {
namespace {

using Vec = KbVector2<float>;

float norm(Vec a) { return std::hypot(a.x, a.y); }
Vec unit(Vec a) {
    const float n = norm(a);
    return n > 0 ? a * (1 / n) : Vec{0, 0};
}

float cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

bool intersect(Vec p, Vec u, Vec q, Vec v, Vec& out) {
    const float c = cross(u, v);
    if (std::fabs(c) < 1e-5f)
        return false;
    out = p + u * (cross(q - p, v) / c);
    return true;
}

// How far the first piece of a side may turn from the other arm, in radians: a symbol seen
// obliquely, its far edge 70 % of its near one's height, turns a side by up to 20 degrees.
constexpr float firstPieceTurn = 0.45f;

} // namespace

std::optional<std::vector<Vec>> traceSideFromArmEnd(const BitMatrix& image, Vec start, Vec q, Vec walk, bool colour,
                                                    float length) {
    const float x = 1.025f * length;
    float pieceLength = 0;
    int pieces = 0;
    if (x < 250) {
        pieceLength = std::min(50.0f, x);
        pieces = pieceLength > 0 ? int(std::lround(x / pieceLength)) : 0;
    } else {
        pieceLength = 0.2f * x;
        pieces = 5;
    }
    const auto wellInside = [&](Vec p) {
        return p.x >= 1 && p.y >= 1 && p.x < float(image.getWidth() - 1) && p.y < float(image.getHeight() - 1);
    };
    // Light samples along the piece to f, times those with the symbol's colour just inside;
    // 0 when the piece runs into the symbol. Nothing when f lies outside the image. Only a
    // score of at least `wanted` counts: the samples stop, giving 0, as soon as the piece
    // runs into the symbol or can no longer reach it, as most pieces over texture do.
    const auto score = [&](Vec t, Vec f, long long wanted) -> std::optional<long long> {
        const long rx = std::lround(f.x);
        const long ry = std::lround(f.y);
        if (rx < 0 || ry < 0 || rx >= image.getWidth() || ry >= image.getHeight())
            return std::nullopt;
        const float distance = norm(f - t);
        const int n = distance < 1 ? 0 : int(std::lround(distance));
        const Vec step = unit(f - t);
        const int first = n * n / 1000;
        const long long samples = std::max(n - first, 0);
        // A piece whose samples and the pixels beside them all lie a pixel or more inside the
        // image is read without clamping each sample: most pieces are. Its coordinates are
        // positive, so truncation rounds them down.
        const Vec last = t + step * float(n);
        const bool clear = wellInside(t) && wellInside(last) && wellInside(t - q) && wellInside(last - q);
        const auto isSet = [&](Vec p) {
            return clear ? image.get(int(p.x), int(p.y)) : isSetAt(image, p);
        };
        int inside = 0;
        int crossings = 0;
        for (int i = first; i < n; ++i) {
            const Vec sample = t + step * float(i);
            if (isSet(sample) == colour) {
                if (++inside > samples / 4)
                    return 0;
            } else if (isSet(sample - q) == colour) {
                ++crossings;
            }
            if ((samples - inside) * (crossings + n - 1 - i) < wanted)
                return 0;
        }
        return (samples - inside) * crossings;
    };
    std::vector<Vec> points{start};
    Vec heading = walk;
    for (int piece = 0; piece < pieces; ++piece) {
        const Vec t = points.back();
        long long bestScore = 0;
        Vec bestEnd{};
        bool outside = false;
        for (int u = -10; u <= 9 && !outside; ++u) {
            const Vec direction =
                unit(heading * (pieceLength - float(std::abs(u))) + q * (float(u) * 0.01f * pieceLength));
            const Vec f = t + direction * pieceLength;
            const std::optional<long long> s = score(t, f, std::max(bestScore, 1LL));
            outside = !s;
            if (s && *s >= bestScore && *s > 0) {
                bestScore = *s;
                bestEnd = f;
            }
        }
        if (piece == 0 && !outside) {
            // The sides of a symbol seen obliquely turn further from the other arm: a wider
            // turn counts where it hugs the side far better. Such a turn may leave a region cut
            // close around the symbol where the side itself stays inside.
            const int fan = int(std::ceil(firstPieceTurn * pieceLength));
            long long wideScore = 2 * bestScore;
            for (int u = -fan; u < fan; ++u) {
                const float angle = float(u) / pieceLength;
                const Vec f = t + unit(heading * std::cos(angle) + q * std::sin(angle)) * pieceLength;
                const std::optional<long long> s = score(t, f, wideScore + 1);
                if (s && *s > wideScore) {
                    wideScore = *s;
                    bestScore = *s;
                    bestEnd = f;
                }
            }
        }
        if (outside || bestScore == 0)
            return points.size() > 0.75 * pieces ? std::optional(points) : std::nullopt;
        heading = unit(bestEnd - t);
        points.push_back(bestEnd);
    }
    return points;
}

std::vector<Vec> refineSideSegments(const BitMatrix& image, const BcLCornerEstimate& estimate,
                                    std::vector<Vec>& points) {
    std::vector<Vec> refined;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec a = points[i];
        const Vec d = unit(points[i + 1] - a);
        Vec normal{-d.y, d.x};
        if ((a.x - estimate.c.x) * normal.x + (a.y - estimate.c.y) * normal.y < 0)
            normal = normal * -1.0f;
        const DetectionBand band{a, d, normal, 4, norm(points[i + 1] - a), uint8_t(estimate.inverted ? 1 : 0)};
        const BandEdge edge = sampleBandProfile(image, band);
        if (!edge.found)
            return {};
        refined.push_back(edge.start);
        refined.push_back(edge.end);
        // The last band follows the refined direction of the piece before it.
        if (points.size() >= 3 && i == points.size() - 3)
            points.back() = edge.end + unit(edge.end - edge.start) * norm(edge.end - points.back());
    }
    return refined;
}

std::optional<BcLCornerArms> findLCornerArms(const BitMatrix& image, const BcLCornerEstimate& estimate) {
    const Vec uA = unit(estimate.p - estimate.c);
    const Vec uB = unit(estimate.q - estimate.c);
    const bool colour = !estimate.inverted;
    BcLCornerArms arms{{}, {}, estimate.p, estimate.c, estimate.q, estimate.p + estimate.q - estimate.c,
                       estimate.inverted};
    // Each side runs beside the other arm and is as long as it: on a rectangular
    // symbol the shorter arm's length would stop one side halfway and send the other
    // past the corner.
    // The walks start a pixel outside the arm ends: an end found on the border's
    // first dark row would make every straight piece run inside the timing modules.
    // Only both sides traced are used: the second is not traced when the first failed.
    auto one = traceSideFromArmEnd(image, estimate.p + uA, uA, uB, colour, norm(estimate.q - estimate.c));
    std::optional<std::vector<Vec>> two;
    if (one && one->size() >= 2)
        two = traceSideFromArmEnd(image, estimate.q + uB, uB, uA, colour, norm(estimate.p - estimate.c));
    bool traced = false;
    if (one && two && one->size() >= 2 && two->size() >= 2) {
        const Vec s = (*one)[one->size() - 2];
        const Vec v = unit(one->back() - s);
        const Vec t = (*two)[two->size() - 2];
        const Vec u = unit(two->back() - t);
        const float c = v.y * u.x - v.x * u.y;
        if (std::fabs(c) >= 1e-5f) {
            const float along = ((t.y - s.y) * u.x - u.y * (t.x - s.x)) / c;
            arms.fourthCorner = s + v * along;
            one->back() = arms.fourthCorner;
            two->back() = arms.fourthCorner;
            traced = true;
        }
    }
    std::vector<Vec> sideOne = traced ? *one : std::vector<Vec>{estimate.p, arms.fourthCorner};
    std::vector<Vec> sideTwo = traced ? *two : std::vector<Vec>{estimate.q, arms.fourthCorner};
    // Where only the first side was traced, the far corner lies on it: beside the other arm the
    // parallelogram's corner can be many modules off the far corner of a symbol seen obliquely.
    // The second side then runs from Q along the first arm, and its refinement finds the border.
    // A corner within a tenth of that arm of the parallelogram's is no sign of an oblique view:
    // the parallelogram's straight sides are surer there than a trace along blurred modules.
    Vec alongTraced;
    if (!traced && one && one->size() >= 2 &&
        intersect((*one)[one->size() - 2], unit(one->back() - (*one)[one->size() - 2]), estimate.q, uA,
                  alongTraced) &&
        norm(alongTraced - arms.fourthCorner) > 0.1f * norm(estimate.p - estimate.c)) {
        arms.fourthCorner = alongTraced;
        one->back() = alongTraced;
        sideOne = *one;
        sideTwo = {estimate.q, alongTraced};
    }
    // A corner of bars or of a solid patch gives sides without timing modules: they are left
    // out before their refinement and the timing search.
    if (!mayHoldTimingModules(image, estimate.c, sideOne) || !mayHoldTimingModules(image, estimate.c, sideTwo))
        return std::nullopt;
    arms.sideOne = refineSideSegments(image, estimate, sideOne);
    if (arms.sideOne.empty())
        return std::nullopt;
    arms.sideTwo = refineSideSegments(image, estimate, sideTwo);
    if (arms.sideTwo.empty())
        return std::nullopt;
    // Both refined sides end where their last border segments meet.
    const size_t n1 = arms.sideOne.size();
    const size_t n2 = arms.sideTwo.size();
    Vec meeting;
    if (intersect(arms.sideOne[n1 - 2], unit(arms.sideOne[n1 - 1] - arms.sideOne[n1 - 2]), arms.sideTwo[n2 - 2],
                  unit(arms.sideTwo[n2 - 1] - arms.sideTwo[n2 - 2]), meeting))
        arms.sideOne.back() = meeting;
    arms.sideTwo.back() = arms.sideOne.back();
    return arms;
}

} // namespace zxing::datamatrix
