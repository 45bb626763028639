/*
 * Collects a line of samples as alternating run lengths and turns them into module centres,
 * measured in samples from the start of the profile. Neighbouring runs are viewed as overlapping
 * pairs, since a pair's total stays the same when one colour grows at the other's cost. The
 * analysis picks a median pair, averages pitch and colour skew over similar pairs, then walks
 * forward and backward from it, correcting its predictions with nearby run boundaries. Pitch means
 * the length of two modules, one of each colour.
 */
#include "readers/twod/ProfileRuns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace zxing {
namespace {

// Two neighbouring runs as a unit: start is where the first begins and colour is that run's
// colour, while run0 and run1 are the widths sorted by colour, not by position.
struct RunPair {
    int start;
    int length;
    int run0;
    int run1;
    int colour;
};

// Makes a pair at each run but the last, so consecutive pairs share a run. Widths 3, 2, 4
// beginning with colour 0 give start 0, length 5, run0 3, run1 2, then start 3, length 6, run0 4,
// run1 2.
std::vector<RunPair> pairsOf(const ProfileRuns& profile) {
    std::vector<RunPair> pairs;
    int position = 0;
    for (size_t i = 1; i < profile.widths.size(); ++i) {
        const int first = profile.widths[i - 1];
        const int second = profile.widths[i];
        const int colour = profile.colourOf(i - 1);
        pairs.push_back({position, first + second, colour == 0 ? first : second, colour == 0 ? second : first, colour});
        position += first;
    }
    return pairs;
}

// A proposed module boundary and pitch; the walks take the cheapest one near their
// prediction.
struct Resync {
    float x;
    float y;
};

// The at most three proposals of one step, held in place: a walk makes one set per module.
struct Resyncs {
    std::array<Resync, 3> proposals;
    size_t count = 0;
    void push_back(Resync r) { proposals[count++] = r; }
};

// Weighs pitch error and position error equally, both in samples. Only the cheapest proposal is
// tested against the limits, so the result can be empty even if a dearer one would pass; the walk
// then keeps its prediction.
std::optional<Resync> cheapest(const Resyncs& candidates, float pitch, float position, float xTolerance) {
    std::optional<Resync> best;
    float bestCost = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < candidates.count; ++i) {
        const Resync& c = candidates.proposals[i];
        const float cost = std::fabs(c.y - pitch) + std::fabs(c.x - position);
        if (cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    if (best && std::fabs(best->y - pitch) < 0.23f * pitch && std::fabs(best->x - position) < xTolerance)
        return best;
    return std::nullopt;
}

// The end hints: the module beyond an end must be of the hinted colour; when the
// walk stopped on the wrong colour it either owes one more module or emitted one
// too many, whichever leaves the end nearer.
int hintedColour(int hint) { return hint == 1 ? 1 : 0; }

} // namespace

void ProfileRuns::appendSample(int colour) {
    if (widths.empty()) {
        // Only the first run's colour is stored; the others follow by alternation, which later
        // appends must therefore keep.
        firstIsColourOne = colour == 1;
        widths.push_back(1);
    } else if (colourOf(widths.size() - 1) == colour && widths.back() < UINT16_MAX) {
        ++widths.back();
    } else if (colourOf(widths.size() - 1) == colour) {
        // A run too long for its width: a zero run of the other colour keeps the
        // alternation.
        widths.push_back(0);
        widths.push_back(1);
    } else {
        widths.push_back(1);
    }
}

bool analyzeProfileRuns(const ProfileRunParameters& parameters, const ProfileRuns& profile,
                        std::vector<float>& centres) {
    // Cleared first, so the failures below leave the list empty.
    centres.clear();
    if (int(profile.widths.size()) < parameters.minRuns)
        return false;
    const std::vector<RunPair> pairs = pairsOf(profile);
    const int count = int(pairs.size());
    // The walks start at a pair with neighbours on both sides, because the first and last pairs
    // contain runs the profile's ends may have cut short.
    if (count < 3)
        return false;
    // Of several pairs of the median length the one nearest the middle serves: an
    // end pair cannot start the walks.
    std::vector<int> ordered(pairs.size());
    for (int i = 0; i < count; ++i)
        ordered[size_t(i)] = i;
    // Doubling keeps the distance from the middle, count / 2, in whole numbers.
    std::nth_element(ordered.begin(), ordered.begin() + count / 2, ordered.end(), [&](int a, int b) {
        const int la = pairs[size_t(a)].length;
        const int lb = pairs[size_t(b)].length;
        return la != lb ? la < lb : std::abs(2 * a - count) < std::abs(2 * b - count);
    });
    const int medianLength = pairs[size_t(ordered[size_t(count / 2)])].length;
    const int medianStart = pairs[size_t(ordered[size_t(count / 2)])].start;

    double lengthSum = 0;
    double skewSum = 0;
    int counted = 0;
    for (int i = 1; i < count - 1; ++i) {
        const RunPair& pair = pairs[size_t(i)];
        // Leaves out pairs more than a quarter off the median, so merged or split runs do not
        // distort the means. A median of 10 admits lengths 8 to 12, since 10 / 4 is 2.
        if (pair.length < medianLength - medianLength / 4 || pair.length > medianLength + medianLength / 4)
            continue;
        const double half = pair.length / 2.0;
        lengthSum += pair.length;
        // Positive when colour 0 is the wider one: run0 6 in a pair of 10 gives (6 - 5) / 5 = 0.2.
        skewSum += (pair.run0 - half) / half;
        ++counted;
    }
    if (counted == 0)
        return false;
    const float meanPitch = float(lengthSum / counted);
    const float skew = float(skewSum / counted);
    // The factors add up to 2, so one module of each colour spans a full pitch. Pitch 10 and skew
    // 0.2 give modules of 0.5 * 10 * 1.2 = 6 and 0.5 * 10 * 0.8 = 4 samples.
    const std::array<float, 2> factor = {1 + skew, 1 - skew};

    int startPair = -1;
    for (int i = 1; i < count - 1 && startPair < 0; ++i)
        if (pairs[size_t(i)].start == medianStart)
            startPair = i;
    // Reached when the median pair is the first or the last.
    if (startPair < 0)
        return false;
    int end = 0;
    for (const uint16_t width : profile.widths)
        end += width;
    const float profileEnd = float(end);
    const int startColour = pairs[size_t(startPair)].colour;

    // Forward from the start pair.
    std::vector<float> forward;
    float d = float(medianStart);
    float b = meanPitch;
    int k = startColour;
    int m = startPair;
    // d is the left edge of the next module and k its colour. A module is emitted only if more
    // than three quarters of it fit, 0.375 being three quarters of the half pitch a module
    // measures.
    if (profileEnd > d + 0.375f * b * factor[size_t(k)]) {
        for (;;) {
            const int next = 1 - k;
            const float v = factor[size_t(next)];
            // m only moves forward. Pairs that start clearly left of the prediction are passed
            // over, with at least one sample of slack for small pitches.
            while (m < count && float(pairs[size_t(m)].start) < d - std::max(0.22f * b * v, 1.0f))
                ++m;
            if (m < count) {
                Resyncs candidates;
                candidates.push_back({float(pairs[size_t(m)].start), float(pairs[size_t(m)].length)});
                if (m + 1 < count) {
                    const RunPair& p1 = pairs[size_t(m + 1)];
                    const float back = p1.colour == k ? 0.5f * factor[size_t(k)] * float(p1.length) : float(p1.length);
                    candidates.push_back({float(p1.start) - back, float(p1.length)});
                }
                if (m + 2 < count) {
                    // The boundary two runs on should lie one pitch further, so stepping back from
                    // it by the mean length gives a second estimate when the boundary at m is
                    // displaced.
                    const float y = float(pairs[size_t(m + 2)].length + pairs[size_t(m)].length) / 2;
                    candidates.push_back({float(pairs[size_t(m + 2)].start) - y, y});
                }
                // The position is taken over outright but the pitch only halfway, which damps the
                // effect of one odd pair. Without a match the prediction carries the walk on.
                if (const auto r = cheapest(candidates, b, d, 0.22f * b * v)) {
                    b = (b + r->y) / 2;
                    d = r->x;
                }
            }
            forward.push_back(d + 0.25f * b * factor[size_t(k)]);
            d += 0.5f * b * factor[size_t(k)];
            if (!(profileEnd > d + 0.375f * b * v))
                break;
            k = next;
        }
    }
    // k is still the colour of the last module emitted, so 1 - k is the colour beyond it. A hint
    // of 0 switches the correction off.
    if (parameters.endHint != 0 && !forward.empty() && 1 - k != hintedColour(parameters.endHint)) {
        const float g1 = factor[size_t(hintedColour(parameters.endHint))];
        const float g2 = factor[size_t(1 - hintedColour(parameters.endHint))];
        const float a = d + 0.5f * b * g1 - profileEnd;
        const float bb = d - 0.5f * b * g2 - profileEnd;
        // With d = 50, b = 10, no skew and a profile of 53 samples, one more module misses the end
        // by 2 and one fewer by 8, so a centre is added at 52.5.
        if (std::fabs(bb) > std::fabs(a))
            forward.push_back(d + 0.25f * b * g1);
        else
            forward.pop_back();
    }

    // Backward from the start pair, with the mean pitch again.
    std::vector<float> backward;
    float g = float(medianStart);
    float e = meanPitch;
    // This walk places modules by their right edge g, and the module left of the start pair has
    // the opposite colour to the pair's first run.
    k = 1 - startColour;
    int l = startPair;
    if (g - 0.375f * e * factor[size_t(k)] > 0) {
        for (;;) {
            const float right = factor[size_t(1 - k)];
            // Mirrors the forward walk: l only moves back, past pairs that start clearly right of
            // the prediction.
            while (l >= 0 && float(pairs[size_t(l)].start) > g + std::max(0.22f * e * right, 1.0f))
                --l;
            if (l >= 0) {
                Resyncs candidates;
                candidates.push_back({float(pairs[size_t(l)].start), float(pairs[size_t(l)].length)});
                if (l >= 1) {
                    const RunPair& p1 = pairs[size_t(l - 1)];
                    const float ahead = p1.colour == k ? float(p1.length) : 0.5f * factor[size_t(k)] * float(p1.length);
                    candidates.push_back({float(p1.start) + ahead, float(p1.length)});
                }
                if (l >= 2) {
                    const float y = float(pairs[size_t(l - 2)].length + pairs[size_t(l)].length) / 2;
                    candidates.push_back({float(pairs[size_t(l - 2)].start) + y, y});
                }
                if (const auto r = cheapest(candidates, e, g, 0.22f * e * right)) {
                    g = r->x;
                    e = (e + r->y) / 2;
                }
            }
            backward.push_back(g - 0.25f * e * factor[size_t(k)]);
            g -= 0.5f * e * factor[size_t(k)];
            // Flipped before the exit test, unlike in the forward walk, so after the loop k is
            // already the colour beyond the start.
            k = 1 - k;
            if (!(g - 0.375f * e * factor[size_t(k)] > 0))
                break;
        }
    }
    if (parameters.startHint != 0 && !backward.empty() && k != hintedColour(parameters.startHint)) {
        const float g1 = factor[size_t(hintedColour(parameters.startHint))];
        const float g2 = factor[size_t(1 - hintedColour(parameters.startHint))];
        const float a = g - 0.5f * e * g1;
        const float bb = g + 0.5f * e * g2 + 0.5f * e * g1;
        if (std::fabs(bb) > std::fabs(a))
            backward.push_back(g - 0.25f * e * g1);
        else
            backward.pop_back();
    }

    centres.assign(backward.begin(), backward.end());
    centres.insert(centres.end(), forward.begin(), forward.end());
    // The backward centres were collected from right to left; sorting puts the joined list in
    // ascending order.
    std::sort(centres.begin(), centres.end());
    return true;
}

} // namespace zxing
