#include "readers/twod/datamatrix/LCornerCandidates.h"

#include "base/KbFitLine.h"
#include "base/KbPixelMath.h"
#include "readers/twod/datamatrix/EdgeSegmentGrid.h"
#include "readers/twod/datamatrix/LongBoundaryCrossings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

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

Vec toFloat(KbVector2<int> p) { return {float(p.x), float(p.y)}; }

struct ReferenceLine {
    Vec origin;
    Vec direction;
};

// A matrix whose rows the scanlines run along: the image, or the image transposed for
// the scanlines down its columns. Reads clamp to the matrix, as reads of the image
// clamp to it; points go back to image coordinates.
class ScanView {
public:
    ScanView(const BitMatrix& bits, bool transposed)
        : words_(bits.words().data()), rowSize_(bits.getRowSize()), width_(bits.getWidth()),
          height_(bits.getHeight()), transposed_(transposed) {}

    bool at(int x, int y) const {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        return (words_[size_t(y) * size_t(rowSize_) + size_t(x >> 5)] >> (x & 31)) & 1u;
    }
    // Bit j is the pixel (x + j, y), j = 0 .. 5.
    uint32_t sixPixels(int x, int y) const {
        if (x < 0 || x + 5 >= width_ || y < 0 || y >= height_) {
            uint32_t pixels = 0;
            for (int j = 0; j < 6; ++j)
                pixels |= uint32_t(at(x + j, y)) << j;
            return pixels;
        }
        return sixPixelsInside(row(y), x);
    }
    // As sixPixels for pixels inside the view, on the row's words.
    static uint32_t sixPixelsInside(const uint32_t* row, int x) {
        const int word = x >> 5;
        const int offset = x & 31;
        uint64_t bits = row[word];
        if (offset > 26)
            bits |= uint64_t(row[word + 1]) << 32;
        return uint32_t(bits >> offset) & 63u;
    }
    const uint32_t* row(int y) const { return words_ + size_t(y) * size_t(rowSize_); }
    int rowSize() const { return rowSize_; }
    bool inside(KbVector2<int> p) const { return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_; }
    KbVector2<int> toImage(KbVector2<int> p) const { return transposed_ ? KbVector2<int>{p.y, p.x} : p; }
    // The image's step across the scanline for a step of dy rows here.
    Vec imageStep(int dy) const { return transposed_ ? Vec{float(dy), 0} : Vec{0, float(dy)}; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool transposed() const { return transposed_; }

private:
    const uint32_t* words_;
    int rowSize_;
    int width_;
    int height_;
    bool transposed_;
};

// The pixels of the view that a boundary has been followed through to a segment, on
// the side it was traced on: another scanline crossing that boundary would follow it
// to the same segment again.
class FollowedPixels {
public:
    void reset(int width, int height) {
        width_ = width;
        words_ = (std::max(width, 0) + 63) / 64;
        height_ = height;
        bits_.assign(size_t(words_) * size_t(std::max(height, 0)), 0);
    }
    void mark(KbVector2<int> p) {
        if (p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_)
            bits_[size_t(p.y) * size_t(words_) + size_t(p.x >> 6)] |= uint64_t(1) << (p.x & 63);
    }
    bool marked(KbVector2<int> p) const {
        return (bits_[size_t(p.y) * size_t(words_) + size_t(p.x >> 6)] >> (p.x & 63)) & 1u;
    }
    // Bit x of word x / 64 is set for the marked pixels of row y.
    const uint64_t* row(int y) const { return bits_.data() + size_t(y) * size_t(words_); }

private:
    int width_ = 0;
    int height_ = 0;
    int words_ = 0;
    std::vector<uint64_t> bits_;
};

// A boundary step reads the six pixels from two left of the current one in the next row;
// as bit j of them, the boundary between pixels j and j + 1 lies k = j - 2 pixels along.
// The places the boundary may have moved to, nearest first, and for a window of pixels (a
// set bit being the traced colour) those it continues at.
constexpr int stepOrder[] = {1, 2, 3, 4, 0};

// The boundary places of the nearest `count` steps, as bits.
constexpr uint32_t nearestSteps(int count) {
    uint32_t steps = 0;
    for (int n = 0; n < count; ++n)
        steps |= 1u << stepOrder[n];
    return steps;
}

constexpr uint32_t boundariesIn(uint32_t own) {
    uint32_t boundaries = own & ~(own >> 1) & 31u;
    // A shift by two pixels is taken only where the pixel it passes over continues its
    // side of the boundary.
    if (!(own & 8u))
        boundaries &= ~16u;
    if (own & 4u)
        boundaries &= ~1u;
    return boundaries;
}

// Per window, the first place the boundary continues at, -1 for none; one table for
// one-pixel steps only, one that also takes two-pixel steps.
constexpr std::array<std::array<int8_t, 64>, 2> firstSteps = [] {
    std::array<std::array<int8_t, 64>, 2> table{};
    for (int tried = 3, kind = 0; kind < 2; tried = 5, ++kind)
        for (uint32_t own = 0; own < 64; ++own) {
            table[size_t(kind)][own] = -1;
            for (int n = 0; n < tried; ++n)
                if (boundariesIn(own) & (1u << stepOrder[n])) {
                    table[size_t(kind)][own] = int8_t(stepOrder[n]);
                    break;
                }
        }
    return table;
}();

// The view columns a short trace passed, one per row stepped, of the pixel of the other
// colour beside the boundary. Most traces on noise and texture are dropped as too short
// or not straight: they are checked on these before any point is made of them.
struct TracedColumns {
    static constexpr int capacity = 20;
    std::array<int, capacity> columns;
    int steps = 0;
};

// Follows a boundary from `start` (of colour a, its right neighbour of the other) a row
// at a time in direction dy for up to `count` rows (at most the capacity), keeping the
// boundary pixel of the other colour in each step; returns where it stopped.
KbVector2<int> traceBoundary(const ScanView& view, bool colour, KbVector2<int> start, int dy, int count,
                             bool twoPixelSteps, TracedColumns& traced) {
    const std::array<int8_t, 64>& first = firstSteps[twoPixelSteps ? 1 : 0];
    const uint32_t flip = colour ? 0u : 63u;
    count = std::min(count, TracedColumns::capacity);
    int x = start.x;
    int i = 0;
    // Most traces cannot leave the view in `count` steps: they read the rows directly.
    const int drift = (twoPixelSteps ? 2 : 1) * count;
    const int lastRow = start.y + dy * count;
    if (start.x - 2 - drift >= 0 && start.x + 3 + drift < view.width() && lastRow >= 0 && lastRow < view.height()) {
        const uint32_t* row = view.row(start.y);
        const ptrdiff_t rowStep = ptrdiff_t(dy) * view.rowSize();
        for (; i < count; ++i) {
            row += rowStep;
            const int j = first[ScanView::sixPixelsInside(row, x - 2) ^ flip];
            if (j < 0)
                break;
            x += j - 2;
            traced.columns[size_t(i)] = x + 1;
        }
    } else {
        for (; i < count; ++i) {
            const int j = first[view.sixPixels(x - 2, start.y + dy * (i + 1)) ^ flip];
            if (j < 0)
                break;
            x += j - 2;
            traced.columns[size_t(i)] = x + 1;
        }
    }
    traced.steps = i;
    return {x, start.y + dy * i};
}

// The distance of view pixels from a reference line in the image, |(p - o) x d|, as a row's
// term less a column's: the row's is worked out once per row.
class LineDistance {
public:
    LineDistance(const ScanView& view, const ReferenceLine& reference)
        : rowOrigin_(view.transposed() ? reference.origin.x : reference.origin.y),
          rowFactor_(view.transposed() ? reference.direction.y : reference.direction.x),
          columnOrigin_(view.transposed() ? reference.origin.y : reference.origin.x),
          columnFactor_(view.transposed() ? reference.direction.x : reference.direction.y) {}

    float rowTerm(int y) const { return (float(y) - rowOrigin_) * rowFactor_; }
    float of(int x, float rowTerm) const { return std::fabs(rowTerm - (float(x) - columnOrigin_) * columnFactor_); }

private:
    float rowOrigin_;
    float rowFactor_;
    float columnOrigin_;
    float columnFactor_;
};

// Per window of pixels, the places the boundary continues at (boundariesIn).
constexpr std::array<uint8_t, 64> boundaryTable = [] {
    std::array<uint8_t, 64> table{};
    for (uint32_t own = 0; own < 64; ++own)
        table[own] = uint8_t(boundariesIn(own));
    return table;
}();

// The steps an extension took, and whether the band refused a boundary it would have taken.
struct Extension {
    int steps = 0;
    bool refused = false;
};

// As traceBoundary, on and on while inside the view, but only through pixels within
// `tolerance` of the reference line; marks the pixels it passes. One more point, a step
// on from the last, ends a list grown downwards (rightwards for columns).
Extension extendBoundary(const ScanView& view, bool colour, KbVector2<int> start, int dy,
                         const ReferenceLine& reference, float tolerance, bool twoPixelSteps, std::vector<Vec>& points,
                         FollowedPixels& followed) {
    const std::array<int8_t, 64>& first = firstSteps[twoPixelSteps ? 1 : 0];
    const uint32_t tried = nearestSteps(twoPixelSteps ? 5 : 3);
    const uint32_t flip = colour ? 0u : 63u;
    const LineDistance distance(view, reference);
    Extension extension;
    for (KbVector2<int> z = start; view.inside(z);) {
        const int y = z.y + dy;
        const uint32_t window = view.sixPixels(z.x - 2, y) ^ flip;
        int taken = first[window];
        if (taken < 0)
            break;
        const float rowTerm = distance.rowTerm(y);
        // Along an edge the nearest place is in the band at almost every step; the further
        // ones are looked at only when the band refuses it.
        if (!(distance.of(z.x + taken - 2, rowTerm) <= tolerance)) {
            extension.refused = true;
            const uint32_t further = boundaryTable[window] & tried & ~(1u << taken);
            taken = -1;
            for (const int j : stepOrder)
                if ((further & (1u << j)) && distance.of(z.x + j - 2, rowTerm) <= tolerance) {
                    taken = j;
                    break;
                }
            if (taken < 0)
                break;
        }
        z = {z.x + taken - 2, y};
        followed.mark(z);
        points.push_back(toFloat(view.toImage({z.x + 1, y})));
        ++extension.steps;
    }
    if (!points.empty() && dy >= 1)
        points.push_back(points.back() + view.imageStep(dy));
    return extension;
}

// Whether every point lies within `tolerance` of the reference line as extendBoundary
// measures it: points are the view pixels right of the boundary, in image coordinates.
bool withinBand(const ScanView& view, std::span<const Vec> points, const ReferenceLine& reference, float tolerance) {
    const LineDistance distance(view, reference);
    for (const Vec& p : points) {
        const KbVector2<int> pixel = view.transposed() ? KbVector2<int>{int(p.y) - 1, int(p.x)}
                                                       : KbVector2<int>{int(p.x) - 1, int(p.y)};
        if (!(distance.of(pixel.x, distance.rowTerm(pixel.y)) <= tolerance))
            return false;
    }
    return true;
}

bool fitSegment(std::span<const Vec> points, Vec u, KbFitLine::Segment<float>& segment) {
    KbFitLine line;
    line.basis = {u.x, u.y, -u.y, u.x};
    line.threshold = -1;
    uint64_t inliers = 0;
    return KbFitLine::fit(line, points, segment, inliers);
}

// Whether every traced point lies within two pixels of the chord between the trace's
// ends, in view coordinates (the measure does not change when both axes swap). The
// points are whole pixels, so the squared distance is a ratio of integers; only those
// near the limit are measured as distancePointToSegment measures them.
bool tracedStraight(KbVector2<int> end1, KbVector2<int> end2, KbVector2<int> start, int firstStep,
                    const TracedColumns& one, const TracedColumns& other) {
    const int64_t dx = end2.x - end1.x;
    const int64_t dy = end2.y - end1.y;
    const int64_t lengthSquared = dx * dx + dy * dy;
    auto near = [&](KbVector2<int> p) {
        const int64_t px = p.x - end1.x;
        const int64_t py = p.y - end1.y;
        const int64_t along = px * dx + py * dy;
        // The squared distance is squared / per.
        int64_t squared = px * px + py * py;
        int64_t per = 1;
        if (along >= lengthSquared && lengthSquared > 0) {
            squared = (px - dx) * (px - dx) + (py - dy) * (py - dy);
        } else if (along > 0) {
            const int64_t across = px * dy - py * dx;
            squared = across * across;
            per = lengthSquared;
        }
        if (100 * squared < 399 * per)
            return true;
        return !(100 * squared > 401 * per || distancePointToSegment(end1, end2, p) > 2.0f);
    };
    if (!near({start.x + 1, start.y}))
        return false;
    for (int i = 0; i < one.steps; ++i)
        if (!near({one.columns[size_t(i)], start.y + firstStep * (i + 1)}))
            return false;
    for (int i = 0; i < other.steps; ++i)
        if (!near({other.columns[size_t(i)], start.y - firstStep * (i + 1)}))
            return false;
    return true;
}

// The crossings on one row of the view that the chain filter lets through, in the order
// the scanline meets them; `points` is scratch space.
void collectSegmentsOnScanline(const ScanView& view, int y, const std::vector<uint64_t>& crossings,
                               const LCornerParameters& parameters, std::vector<std::vector<EdgeSegment>>& bins,
                               std::vector<Vec>& points, FollowedPixels& followed) {
    // The first trace runs along +t of the image: down for rows, to the left for columns.
    const int first = view.transposed() ? -1 : 1;
    const bool steps = parameters.twoPixelSteps;
    TracedColumns one;
    TracedColumns other;
    for (size_t word = 0; word < crossings.size(); ++word)
        for (uint64_t bits = crossings[word]; bits != 0; bits &= bits - 1) {
            const int x = int(word * 64) + std::countr_zero(bits);
            const KbVector2<int> r{x, y};
            if (followed.marked(r))
                continue;
            const bool colour = view.at(x, y);
            const KbVector2<int> end1 = traceBoundary(view, colour, r, first, 20, steps, one);
            const KbVector2<int> end2 = traceBoundary(view, colour, r, -first, 20, steps, other);
            if (1 + one.steps + other.steps < 10)
                continue;
            if (end1 == end2 || !tracedStraight(end1, end2, r, first, one, other))
                continue;
            points.assign(1, toFloat(view.toImage({x + 1, y})));
            for (int i = 0; i < one.steps; ++i)
                points.push_back(toFloat(view.toImage({one.columns[size_t(i)], y + first * (i + 1)})));
            for (int i = 0; i < other.steps; ++i)
                points.push_back(toFloat(view.toImage({other.columns[size_t(i)], y - first * (i + 1)})));
            const KbVector2<int> imageEnd1 = view.toImage(end1);
            const KbVector2<int> imageEnd2 = view.toImage(end2);
            const Vec d0 = unit(toFloat(imageEnd2) - toFloat(imageEnd1));
            // Each boundary is followed to its ends once: the scanlines that cross it
            // further on skip it. The chord of the short traces guides a first extension
            // and the line fitted to that a second one, since over a long edge the chord's
            // direction strays out of the band the extension keeps to.
            constexpr float band = 4.0f;
            // Whether the band refused no step and both extensions took one: then another
            // line that holds every point they took leads them the same way again.
            auto extend = [&](const ReferenceLine& reference) {
                const Extension one = extendBoundary(view, colour, end2, first, reference, band, steps, points, followed);
                const Extension two = extendBoundary(view, colour, end1, -first, reference, band, steps, points, followed);
                return !one.refused && !two.refused && one.steps > 0 && two.steps > 0;
            };
            followed.mark(r);
            followed.mark(end1);
            followed.mark(end2);
            const size_t traced = points.size();
            const bool unrefused = extend({toFloat(imageEnd1), d0});
            KbFitLine::Segment<float> fitted;
            if (!fitSegment(points, d0, fitted))
                continue;
            const Vec fittedDirection = unit(Vec{fitted.x2 - fitted.x1, fitted.y2 - fitted.y1});
            if (fittedDirection != Vec{0, 0}) {
                const ReferenceLine refined{{fitted.x1, fitted.y1}, fittedDirection};
                const std::span<const Vec> extended(points.begin() + ptrdiff_t(traced), points.end());
                if (unrefused && withinBand(view, extended, refined, band)) {
                    // Most long edges: the extension along the refined line would take the
                    // same steps, after the first point alone.
                    points.erase(points.begin() + 1, points.begin() + ptrdiff_t(traced));
                } else {
                    points.resize(1);
                    extend(refined);
                }
                if (!fitSegment(points, d0, fitted))
                    continue;
            }
            const Vec p1{fitted.x1, fitted.y1};
            const Vec p2{fitted.x2, fitted.y2};
            const bool forward = dot(d0, p2 - p1) < 0 ? !colour : colour;
            const EdgeSegment segment = forward ? EdgeSegment::between(p1, p2) : EdgeSegment::between(p2, p1);
            if (segment.length <= 0)
                continue;
            const float q8 = (std::fabs(segment.direction.x) + 1) / 2 * float(parameters.orientationBins - 1);
            bins[std::min(size_t(q8), bins.size() - 1)].push_back(segment);
        }
}

// Scanlines 5 pixels apart over the middle half of the image, or 10 apart over all of
// it, first along the rows, then down the columns.
std::vector<std::vector<EdgeSegment>> scanEdgeSegments(const BitMatrix& image, const BitMatrix& transposed,
                                                       const LCornerParameters& parameters) {
    std::vector<std::vector<EdgeSegment>> bins(std::max<uint64_t>(parameters.orientationBins, 1));
    const int spacing = parameters.wholeImage ? 10 : 5;
    // A trace needs 9 steps to give 10 points, so at least 5 one way.
    constexpr int chainRows = 5;
    const int reach = parameters.twoPixelSteps ? 2 : 1;
    std::vector<Vec> points;
    LongBoundaryCrossings crossings;
    FollowedPixels followed;
    auto scan = [&](const BitMatrix& bits, bool transposed) {
        const int h = bits.getHeight();
        if (h <= 9)
            return;
        const ScanView view(bits, transposed);
        crossings.assign(bits, reach);
        followed.reset(bits.getWidth(), h);
        for (int k = 0; k < h / 10; ++k) {
            const int y = h / 2 - spacing * (h / 20) + spacing * k;
            collectSegmentsOnScanline(view, y, crossings.find(y, chainRows, followed.row(y)), parameters, bins, points,
                                      followed);
        }
    };
    scan(image, false);
    scan(transposed, true);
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
//
// A pair of segments that neither changed in a pass was tried in it and did not merge,
// and would not merge in the next: there a segment that has not changed since looks only
// at those that did, filed in a grid of their own, until it takes one in. On noise hardly
// any segment merges, and the passes after the first cost next to nothing.
void mergeCollinearSegments(std::vector<EdgeSegment>& list, const LCornerParameters& parameters) {
    const float reachPerLength = 1.15f * parameters.segmentGapFactor;
    constexpr float reachBeyondGap = 1.02f * 6.0f + 1.0f;
    const auto reachOf = [&](const EdgeSegment& s) { return reachPerLength * s.length + reachBeyondGap; };
    // Per segment, whether it took one in during the pass before; all, before the first pass.
    std::vector<bool> changed(list.size(), true);
    std::vector<bool> gone;
    std::vector<bool> took;
    for (bool merged = true; merged;) {
        merged = false;
        gone.assign(list.size(), false);
        took.assign(list.size(), false);
        // Both made when first needed.
        std::optional<EdgeSegmentGrid> all;
        std::optional<EdgeSegmentGrid> changedOnly;
        auto grid = [&](bool anySegment) -> const EdgeSegmentGrid& {
            std::optional<EdgeSegmentGrid>& made = anySegment ? all : changedOnly;
            if (!made)
                // The grid asks the reach of the list's own elements; one filed without a
                // finite reach is filed nowhere.
                made.emplace(list, [&](const EdgeSegment& s) {
                    return anySegment || changed[size_t(&s - list.data())] ? reachPerLength * s.length
                                                                           : std::numeric_limits<float>::quiet_NaN();
                });
            return *made;
        };
        for (size_t i = 0; i < list.size(); ++i) {
            if (gone[i])
                continue;
            std::optional<Box> looked;
            // The grid's list, valid until the next look-up.
            const std::vector<size_t>* nearby = nullptr;
            size_t at = 0;
            for (size_t next = i + 1; next < list.size();) {
                const float reach = reachOf(list[i]);
                if (!looked || !looked->holds(Box::around(list[i], reach))) {
                    nearby = &grid(changed[i] || took[i]).near(list[i], 2 * reach, next);
                    looked = Box::around(list[i], 2 * reach);
                    at = 0;
                }
                next = list.size();
                for (; at < nearby->size(); ++at) {
                    const size_t j = (*nearby)[at];
                    if (!gone[j] && mergeInto(list[i], list[j], parameters)) {
                        gone[j] = true;
                        merged = true;
                        next = j + 1;
                        ++at;
                        // From here on it may merge with any segment.
                        if (!changed[i] && !took[i])
                            looked.reset();
                        took[i] = true;
                        break;
                    }
                }
            }
        }
        if (merged) {
            // The segments kept close up in place, in order.
            size_t kept = 0;
            for (size_t i = 0; i < list.size(); ++i)
                if (!gone[i]) {
                    list[kept] = list[i];
                    changed[kept] = took[i];
                    ++kept;
                }
            list.resize(kept);
            changed.resize(kept);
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

// `grid` files the segments without any reach around them.
std::vector<LCornerCandidate> pairSegmentsIntoCorners(const LCornerParameters& parameters,
                                                      const std::vector<EdgeSegment>& segments,
                                                      const EdgeSegmentGrid& grid) {
    std::vector<LCornerCandidate> candidates;
    // Paired ends lie less than 2 reach apart (reach below), which is at most
    // 2 min(limit, max(2, f li, li / 4)) + 2 min(limit, f lj) for the gap factor f, and never
    // more than twice the limit: with lj the longest segment's length, each segment looks up
    // its neighbours that near. Noise gives short segments, whose ends pair only a few
    // pixels apart.
    const float f = parameters.cornerGapFactor;
    const float limit = parameters.cornerGapLimit;
    float longest = 0;
    for (const EdgeSegment& s : segments)
        longest = std::max(longest, s.length);
    const float longestShare = 2 * std::min(limit, f * longest);
    auto lookUpReach = [&](const EdgeSegment& s) {
        return std::min(2 * limit, 2 * std::min(limit, std::max({2.0f, f * s.length, 0.25f * s.length})) + longestShare) +
               1;
    };
    auto across = [&](size_t i, size_t j) {
        return !(std::fabs(dot(segments[i].direction, segments[j].direction)) > 0.15f);
    };
    for (size_t i = 0; i < segments.size(); ++i)
        for (const size_t j : grid.near(segments[i], lookUpReach(segments[i]), i + 1,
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

// `used` is scratch space.
void extendArmsBySegments(const LCornerParameters& parameters, const std::vector<EdgeSegment>& segments,
                          const EdgeSegmentGrid& grid, LCornerCandidate& candidate, std::vector<size_t>& used) {
    const Vec eA = unit(candidate.a - candidate.p);
    const Vec eB = unit(candidate.b - candidate.p);
    const float r = (norm(candidate.a - candidate.p) + norm(candidate.b - candidate.p)) * parameters.armReachFactor;
    const float tolerance = std::min(0.1f * r, 6.0f);
    auto farEnd = [](const EdgeSegment& m, Vec e) { return dot(e, m.direction) >= 0 ? m.end : m.start; };
    // The arm takes a segment's far end only where that lies straight out from the corner.
    auto aheadOfCorner = [&](const EdgeSegment& m, Vec e) { return !(dot(unit(farEnd(m, e) - candidate.p), e) < 0.999f); };
    auto tryExtend = [&](const EdgeSegment& m, Vec e, Vec& end) {
        const Vec nearEnd = dot(e, m.direction) >= 0 ? m.start : m.end;
        if (std::fabs(dot(m.normal, end) - m.offset) > tolerance)
            return false;
        if (dot(nearEnd - end, nearEnd - end) > r * r || dot(nearEnd - end, e) < 0)
            return false;
        if (!aheadOfCorner(m, e))
            return false;
        end = farEnd(m, e);
        return true;
    };
    auto alongA = [&](const EdgeSegment& m) { return std::fabs(dot(eA, m.direction)) > 0.98f; };
    // Only a segment along an arm and straight out from the corner can lengthen it (the
    // last test, being the dearest), and the corner and the arms' directions stay; a
    // segment that runs along both arms counts for A. The arms grow apart: each repeats
    // passes over its own segments in list order until a pass takes none. A pass only
    // takes a segment whose near end lies within r of the arm's end, so it goes over the
    // segments filed near that end, looked up again after each one taken. Beside a run of
    // bars every bar's edge runs along one arm, but hardly one lies near its end.
    used.clear();
    auto lengthen = [&](bool armA, Vec& end) {
        const Vec e = armA ? eA : eB;
        auto belongs = [&](size_t index) {
            const EdgeSegment& m = segments[index];
            if (armA ? !alongA(m) : (alongA(m) || !(std::fabs(dot(eB, m.direction)) > 0.98f)))
                return false;
            return std::find(used.begin(), used.end(), index) == used.end();
        };
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t next = 0;;) {
                EdgeSegment at;
                at.start = end;
                at.end = end;
                const std::vector<size_t>& nearby = grid.near(at, r + 1, next, belongs);
                const auto taken = std::find_if(nearby.begin(), nearby.end(),
                                                [&](size_t index) { return tryExtend(segments[index], e, end); });
                if (taken == nearby.end())
                    break;
                used.push_back(*taken);
                changed = true;
                next = *taken + 1;
            }
        }
    };
    lengthen(true, candidate.a);
    lengthen(false, candidate.b);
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

std::vector<LCornerCandidate> findLCornerCandidates(const LCornerParameters& parameters, const BitMatrix& image,
                                                    const BitMatrix& transposed) {
    std::vector<std::vector<EdgeSegment>> bins = scanEdgeSegments(image, transposed, parameters);
    std::vector<EdgeSegment> all;
    for (std::vector<EdgeSegment>& bin : bins) {
        mergeCollinearSegments(bin, parameters);
        all.insert(all.end(), bin.begin(), bin.end());
    }
    mergeCollinearSegments(all, parameters);
    const EdgeSegmentGrid grid(all, [](const EdgeSegment&) { return 0.0f; });
    std::vector<LCornerCandidate> candidates = pairSegmentsIntoCorners(parameters, all, grid);
    std::vector<size_t> used;
    for (LCornerCandidate& candidate : candidates)
        extendArmsBySegments(parameters, all, grid, candidate, used);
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
