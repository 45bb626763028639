#include "readers/twod/datamatrix/LCornerCandidates.h"

#include "base/KbFitLine.h"
#include "base/KbPixelMath.h"
#include "readers/twod/datamatrix/EdgeSegmentGrid.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zxing::datamatrix {
namespace {

using Vec = KbVector2<float>;

float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
float norm(Vec a) { return std::sqrt(dot(a, a)); }
Vec unit(Vec a) {
    const float n = norm(a);
    return n > 0 ? a * (1 / n) : Vec{0, 0};
}

bool pixel(const BitMatrix& image, int x, int y) {
    if (image.getWidth() == 0 || image.getHeight() == 0)
        return false;
    return image.get(std::clamp(x, 0, image.getWidth() - 1), std::clamp(y, 0, image.getHeight() - 1));
}

bool inside(const BitMatrix& image, KbVector2<int> p) {
    return p.x >= 0 && p.y >= 0 && p.x < image.getWidth() && p.y < image.getHeight();
}

KbVector2<int> plus(KbVector2<int> a, KbVector2<int> b) { return {a.x + b.x, a.y + b.y}; }
KbVector2<int> minus(KbVector2<int> a, KbVector2<int> b) { return {a.x - b.x, a.y - b.y}; }
Vec toFloat(KbVector2<int> p) { return {float(p.x), float(p.y)}; }

struct ReferenceLine {
    Vec origin;
    Vec direction;
};

// Follows a boundary from `start` (of colour a) in steps of t, keeping the
// boundary pixel of the other colour in each step; optionally only near a line.
KbVector2<int> followBoundary(const BitMatrix& image, bool colour, KbVector2<int> start, KbVector2<int> s,
                              KbVector2<int> t, int count, const ReferenceLine* reference, float tolerance,
                              bool twoPixelSteps, std::vector<Vec>& points) {
    // Where along s the boundary may lie after a step, nearest first.
    constexpr int shifts[] = {-1, 0, 1, 2, -2};
    const int shiftsTried = twoPixelSteps ? 5 : 3;
    KbVector2<int> z = start;
    for (int i = 0; reference ? inside(image, z) : i < count; ++i) {
        if (image.getWidth() == 0)
            break;
        const KbVector2<int> zt = plus(z, t);
        bool moved = false;
        for (int n = 0; n < shiftsTried && !moved; ++n) {
            const int k = shifts[n];
            const KbVector2<int> inner{zt.x + k * s.x, zt.y + k * s.y};
            const KbVector2<int> outer = plus(inner, s);
            if (pixel(image, inner.x, inner.y) != colour || pixel(image, outer.x, outer.y) == colour)
                continue;
            // A shift by two pixels is taken only where the pixel it passes over
            // continues its side of the boundary.
            if ((k == 2 && pixel(image, zt.x + s.x, zt.y + s.y) != colour) ||
                (k == -2 && pixel(image, zt.x, zt.y) == colour))
                continue;
            if (reference) {
                const Vec d = reference->direction;
                const Vec o = reference->origin;
                if (std::fabs((float(inner.y) - o.y) * d.x - (float(inner.x) - o.x) * d.y) > tolerance)
                    continue;
            }
            z = inner;
            points.push_back(toFloat(outer));
            moved = true;
        }
        if (!moved)
            break;
    }
    if (reference && !points.empty() && (t.x >= 1 || t.y >= 1))
        points.push_back(points.back() + toFloat(t));
    return z;
}

bool fitSegment(std::span<const Vec> points, Vec u, KbFitLine::Segment<float>& segment) {
    KbFitLine line;
    line.basis = {u.x, u.y, -u.y, u.x};
    line.threshold = -1;
    uint64_t inliers = 0;
    return KbFitLine::fit(line, points, segment, inliers);
}

// `points` is scratch space: noise offers a boundary at nearly every other pixel.
void collectSegmentsOnScanline(const BitMatrix& image, KbVector2<int> start, KbVector2<int> s, KbVector2<int> t,
                               const LCornerParameters& parameters, std::vector<std::vector<EdgeSegment>>& bins,
                               std::vector<Vec>& points) {
    bool m = pixel(image, start.x, start.y);
    for (KbVector2<int> q = plus(start, s); inside(image, q); q = plus(q, s)) {
        const bool colour = image.get(q.x, q.y);
        if (colour == m)
            continue;
        const KbVector2<int> r = minus(q, s);
        points.assign(1, toFloat(q));
        const bool steps = parameters.twoPixelSteps;
        const KbVector2<int> end1 = followBoundary(image, m, r, s, t, 20, nullptr, 0, steps, points);
        const KbVector2<int> end2 = followBoundary(image, m, r, s, {-t.x, -t.y}, 20, nullptr, 0, steps, points);
        const bool previousColour = m;
        m = colour;
        if (points.size() < 10)
            continue;
        bool straight = true;
        for (const Vec& p : points)
            if (distancePointToSegment(end1, end2, {int(std::lround(p.x)), int(std::lround(p.y))}) > 2.0f) {
                straight = false;
                break;
            }
        if (!straight || end1 == end2)
            continue;
        const Vec d0 = unit(toFloat(end2) - toFloat(end1));
        const ReferenceLine reference{toFloat(end1), d0};
        followBoundary(image, previousColour, end2, s, t, 0, &reference, 4.0f, steps, points);
        followBoundary(image, previousColour, end1, s, {-t.x, -t.y}, 0, &reference, 4.0f, steps, points);
        KbFitLine::Segment<float> fitted;
        if (!fitSegment(points, d0, fitted))
            continue;
        const Vec p1{fitted.x1, fitted.y1};
        const Vec p2{fitted.x2, fitted.y2};
        const bool forward = dot(d0, p2 - p1) < 0 ? !previousColour : previousColour;
        const EdgeSegment segment = forward ? EdgeSegment::between(p1, p2) : EdgeSegment::between(p2, p1);
        if (segment.length <= 0)
            continue;
        const float q8 = (std::fabs(segment.direction.x) + 1) / 2 * float(parameters.orientationBins - 1);
        bins[std::min(size_t(q8), bins.size() - 1)].push_back(segment);
    }
}

std::vector<std::vector<EdgeSegment>> scanEdgeSegments(const BitMatrix& image, const LCornerParameters& parameters) {
    std::vector<std::vector<EdgeSegment>> bins(std::max<uint64_t>(parameters.orientationBins, 1));
    const int w = image.getWidth();
    const int h = image.getHeight();
    // As many scanlines either way: they cover twice the span twice as far apart.
    const int spacing = parameters.wholeImage ? 10 : 5;
    std::vector<Vec> points;
    if (h > 9)
        for (int k = 0; k < h / 10; ++k)
            collectSegmentsOnScanline(image, {0, h / 2 - spacing * (h / 20) + spacing * k}, {1, 0}, {0, 1},
                                      parameters, bins, points);
    if (w > 9)
        for (int k = 0; k < w / 10; ++k)
            collectSegmentsOnScanline(image, {w / 2 - spacing * (w / 20) + spacing * k, 0}, {0, 1}, {-1, 0},
                                      parameters, bins, points);
    return bins;
}

bool runAlike(const EdgeSegment& f, const EdgeSegment& l) { return !(dot(f.direction, l.direction) < 0.99f); }

// Merges l into f when they run along one line with at most a small gap between them.
bool mergeInto(EdgeSegment& f, const EdgeSegment& l, const LCornerParameters& parameters) {
    if (!runAlike(f, l))
        return false;
    const float g = parameters.segmentGapFactor * (f.length + l.length);
    if (!(dot(l.direction, f.start) <= l.tEnd + g && l.tStart - g <= dot(l.direction, f.end)))
        return false;
    const float tol = std::clamp(0.025f * (f.length + l.length), 2.0f, 6.0f);
    if (!segmentsCoincide(f, l, tol))
        return false;
    const EdgeSegment& longer = f.length > l.length ? f : l;
    const Vec points[4] = {f.start, f.end, l.start, l.end};
    KbFitLine::Segment<float> fitted;
    if (!fitSegment(points, longer.direction, fitted))
        return false;
    const Vec p1{fitted.x1, fitted.y1};
    const Vec p2{fitted.x2, fitted.y2};
    // Keep the dark-on-the-left orientation of the longer segment.
    f = dot(p2 - p1, longer.direction) >= 0 ? EdgeSegment::between(p1, p2) : EdgeSegment::between(p2, p1);
    return true;
}

// A segment's bounding box grown by a reach on all sides.
struct Box {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    static Box around(const EdgeSegment& s, float reach) {
        return {std::min(s.start.x, s.end.x) - reach, std::min(s.start.y, s.end.y) - reach,
                std::max(s.start.x, s.end.x) + reach, std::max(s.start.y, s.end.y) + reach};
    }
    // False where a coordinate is not a number.
    bool holds(const Box& other) const {
        return left <= other.left && top <= other.top && other.right <= right && other.bottom <= bottom;
    }
};

// In a pass each segment takes in, in list order, every later segment it merges
// with; passes repeat until nothing merges. Segments that merge lie at most
// 1.15 g + 1.02 tol apart (g and tol of mergeInto), which bounds where the later
// ones are looked up. A segment that takes in its copies (every scanline across a
// long edge finds it again) hardly grows: the neighbours looked up once, in a box
// with room to grow, serve all its merges while it stays inside that box. Looking
// them up after every merge made stripes cost the square of their edges' copies.
void mergeCollinearSegments(std::vector<EdgeSegment>& list, const LCornerParameters& parameters) {
    const float reachPerLength = 1.15f * parameters.segmentGapFactor;
    constexpr float reachBeyondGap = 1.02f * 6.0f + 1.0f;
    const auto reachOf = [&](const EdgeSegment& s) { return reachPerLength * s.length + reachBeyondGap; };
    std::vector<size_t> nearby;
    for (bool merged = true; merged;) {
        merged = false;
        std::vector<bool> gone(list.size(), false);
        const EdgeSegmentGrid grid(list, [&](const EdgeSegment& s) { return reachPerLength * s.length; });
        for (size_t i = 0; i < list.size(); ++i) {
            if (gone[i])
                continue;
            std::optional<Box> looked;
            size_t at = 0;
            for (size_t next = i + 1; next < list.size();) {
                const float reach = reachOf(list[i]);
                if (!looked || !looked->holds(Box::around(list[i], reach))) {
                    nearby = grid.near(list[i], 2 * reach, next);
                    looked = Box::around(list[i], 2 * reach);
                    at = 0;
                }
                next = list.size();
                for (; at < nearby.size(); ++at) {
                    const size_t j = nearby[at];
                    if (!gone[j] && mergeInto(list[i], list[j], parameters)) {
                        gone[j] = true;
                        merged = true;
                        next = j + 1;
                        ++at;
                        break;
                    }
                }
            }
        }
        if (merged) {
            std::vector<EdgeSegment> kept;
            for (size_t i = 0; i < list.size(); ++i)
                if (!gone[i])
                    kept.push_back(list[i]);
            list = std::move(kept);
        }
    }
}

bool intersect(Vec p, Vec u, Vec q, Vec v, Vec& out) {
    const float c = cross(u, v);
    if (std::fabs(c) < 1e-5f)
        return false;
    const float s = cross(q - p, v) / c;
    out = p + u * s;
    return true;
}

std::vector<LCornerCandidate> pairSegmentsIntoCorners(const LCornerParameters& parameters,
                                                      const std::vector<EdgeSegment>& segments) {
    std::vector<LCornerCandidate> candidates;
    // Paired ends lie less than twice the corner gap limit apart.
    const EdgeSegmentGrid grid(segments, [](const EdgeSegment&) { return 0.0f; });
    auto across = [&](size_t i, size_t j) {
        return !(std::fabs(dot(segments[i].direction, segments[j].direction)) > 0.15f);
    };
    for (size_t i = 0; i < segments.size(); ++i)
        for (const size_t j : grid.near(segments[i], 2 * parameters.cornerGapLimit + 1, i + 1,
                                        [&](size_t j) { return across(i, j); })) {
            const EdgeSegment& si = segments[i];
            const EdgeSegment& sj = segments[j];
            const float h = std::min(std::max((si.length + sj.length) * parameters.cornerGapFactor, 2.0f),
                                     parameters.cornerGapLimit);
            Vec p;
            if (!intersect(si.start, si.direction, sj.start, sj.direction, p))
                continue;
            // A rotated edge breaks up in the binarized image where it steps two
            // pixels at once, so its traced segment can stop short of the corner:
            // ends near the arms' meeting point pair as well.
            const float reach = std::min(std::max(h, 0.25f * std::min(si.length, sj.length)), parameters.cornerGapLimit);
            auto meets = [&](Vec u, Vec v) { return norm(u - v) < h || (norm(u - p) < reach && norm(v - p) < reach); };
            if (meets(si.start, sj.end)) {
                const float d = cross(sj.start - p, si.end - p);
                if (!(parameters.colorInverted || d > 0))
                    continue;
                const bool k = parameters.mirrored ? d < 0 : d > 0;
                candidates.push_back({k ? sj.start : si.end, p, k ? si.end : sj.start, !(d > 0)});
            } else if (meets(si.end, sj.start)) {
                const float d = cross(sj.end - p, si.start - p);
                if (!(parameters.colorInverted || !(d > 0)))
                    continue;
                const bool k = parameters.mirrored ? d < 0 : d > 0;
                candidates.push_back({k ? sj.end : si.start, p, k ? si.start : sj.end, d > 0});
            }
        }
    return candidates;
}

void extendArmsBySegments(const LCornerParameters& parameters, const std::vector<EdgeSegment>& segments,
                          LCornerCandidate& candidate) {
    const Vec eA = unit(candidate.a - candidate.p);
    const Vec eB = unit(candidate.b - candidate.p);
    const float r = (norm(candidate.a - candidate.p) + norm(candidate.b - candidate.p)) * parameters.armReachFactor;
    const float tolerance = std::min(0.1f * r, 6.0f);
    std::vector<bool> used(segments.size(), false);
    auto tryExtend = [&](const EdgeSegment& m, Vec e, Vec& end) {
        const bool forward = dot(e, m.direction) >= 0;
        const Vec nearEnd = forward ? m.start : m.end;
        const Vec farEnd = forward ? m.end : m.start;
        if (std::fabs(dot(m.normal, end) - m.offset) > tolerance)
            return false;
        if (dot(nearEnd - end, nearEnd - end) > r * r || dot(nearEnd - end, e) < 0)
            return false;
        if (dot(unit(farEnd - candidate.p), e) < 0.999f)
            return false;
        end = farEnd;
        return true;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < segments.size(); ++i) {
            if (used[i])
                continue;
            const EdgeSegment& m = segments[i];
            bool extended = false;
            if (std::fabs(dot(eA, m.direction)) > 0.98f)
                extended = tryExtend(m, eA, candidate.a);
            else if (std::fabs(dot(eB, m.direction)) > 0.98f)
                extended = tryExtend(m, eB, candidate.b);
            if (extended) {
                used[i] = true;
                changed = true;
            }
        }
    }
}

} // namespace

LCornerParameters tolerantLCornerParameters() {
    return {0.12f, 0.08f, 30.0f, 0.15f};
}

LCornerParameters tightLCornerParameters() {
    return {0.05f, 0.04f, 30.0f, 0.10f};
}

EdgeSegment EdgeSegment::between(KbVector2<float> start, KbVector2<float> end) {
    EdgeSegment segment;
    segment.start = start;
    segment.end = end;
    segment.length = norm(end - start);
    segment.direction = unit(end - start);
    segment.normal = {-segment.direction.y, segment.direction.x};
    segment.offset = dot(segment.normal, start);
    segment.tStart = dot(segment.direction, start);
    segment.tEnd = dot(segment.direction, end);
    return segment;
}

bool segmentsCoincide(const EdgeSegment& a, const EdgeSegment& b, float tolerance) {
    return dot(b.normal, a.end - b.start) < tolerance && dot(a.normal, b.start - a.start) < tolerance &&
           dot(a.normal, b.end - a.start) < tolerance && dot(b.normal, a.start - b.start) < tolerance;
}

float distancePointToSegment(KbVector2<int> a, KbVector2<int> b, KbVector2<int> p) {
    const long long dx = b.x - a.x;
    const long long dy = b.y - a.y;
    const long long l = dx * dx + dy * dy;
    auto distance = [](KbVector2<int> u, KbVector2<int> v) { return std::hypot(float(u.x - v.x), float(u.y - v.y)); };
    if (l == 0)
        return distance(p, a);
    const float tau = float(dx * (p.x - a.x) + dy * (p.y - a.y)) / float(l);
    if (tau < 0)
        return distance(p, a);
    if (tau > 1)
        return distance(p, b);
    return std::hypot(float(a.x) + tau * float(dx) - float(p.x), float(a.y) + tau * float(dy) - float(p.y));
}

std::vector<LCornerCandidate> findLCornerCandidates(const LCornerParameters& parameters, const BitMatrix& image) {
    std::vector<std::vector<EdgeSegment>> bins = scanEdgeSegments(image, parameters);
    std::vector<EdgeSegment> all;
    for (std::vector<EdgeSegment>& bin : bins) {
        mergeCollinearSegments(bin, parameters);
        all.insert(all.end(), bin.begin(), bin.end());
    }
    mergeCollinearSegments(all, parameters);
    std::vector<LCornerCandidate> candidates = pairSegmentsIntoCorners(parameters, all);
    for (LCornerCandidate& candidate : candidates)
        extendArmsBySegments(parameters, all, candidate);
    return candidates;
}

bool probeForColour(const BitMatrix& image, KbVector2<float> point, bool wantSet, KbVector2<float> step) {
    if (!wantSet && (image.getWidth() == 0 || image.getHeight() == 0))
        return true;
    for (int k = 1; k <= 10; ++k) {
        const Vec p = point + step * float(k);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            if (!wantSet)
                return true;
            continue;
        }
        if (pixel(image, kbTruncateToInt(std::floor(p.x)), kbTruncateToInt(std::floor(p.y))) == wantSet)
            return true;
    }
    return false;
}

void extendCornerArms(const BitMatrix& image, LCornerCandidate& candidate) {
    const bool wantSet = !candidate.inverted;
    auto walk = [&](Vec end, Vec u, Vec probe) {
        Vec point = end;
        if (!probeForColour(image, point, wantSet, probe))
            return point;
        // The walk stops at the first point past the finder or outside the image.
        for (int guard = image.getWidth() + image.getHeight(); guard > 0; --guard) {
            point = point + u;
            const KbVector2<int> rounded{int(std::lround(point.x)), int(std::lround(point.y))};
            if (!inside(image, rounded) || !probeForColour(image, point, wantSet, probe))
                break;
        }
        // Noise beyond a narrow quiet zone lets the ten-pixel probe carry the walk
        // past the finder's end. It goes no further than the finder lies right
        // beside the edge: two neighbouring pixels of its colour, which lone noise
        // rarely gives, with a gap of one step forgiven.
        auto besideFinder = [&](Vec at) {
            bool previous = false;
            for (int k = 1; k <= 4; ++k) {
                const bool set = pixel(image, kbTruncateToInt(std::floor(at.x + probe.x * float(k))),
                                       kbTruncateToInt(std::floor(at.y + probe.y * float(k)))) == wantSet;
                if (set && previous)
                    return true;
                previous = set;
            }
            return false;
        };
        const float reach = dot(point - end, u);
        Vec last = end;
        while (dot(last - end, u) + 1 < reach && (besideFinder(last + u) || besideFinder(last + u * 2)))
            last = last + u;
        return dot(last - end, u) + 1 < reach ? last + u : point;
    };
    const Vec uB = unit(candidate.b - candidate.p);
    candidate.b = walk(candidate.b, uB, {uB.y, -uB.x});
    const Vec uA = unit(candidate.a - candidate.p);
    const Vec reached = walk(candidate.a, uA, {-uA.y, uA.x});
    candidate.a = reached - uA;
}

} // namespace zxing::datamatrix
