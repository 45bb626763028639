#include "readers/multiline/BcPostalGrayBars.h"

#include "base/KbPercentile.h"
#include "base/KbPixelMath.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/multiline/BcPostalComb.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

namespace {

using Point = KbVector2<float>;

// A location larger than this holds no code of such fine bars.
constexpr int tallestLocation = 40;
constexpr int longestLocation = 480;
// The fewest bars of a code either symbology can hold.
constexpr int fewestBars = 16;
// Across each bar, samples this fine and this far either way of the band's middle.
constexpr int acrossSamplesPerPitch = 8;
constexpr int acrossReachPitches = 3;

// Grey samples across each bar centre, `reach` steps of the bar's own either way of the
// band's middle, bar after bar in one block.
class BarsAcross {
public:
    BarsAcross(const BcPostalGray& gray, const BcPostalFrame& frame, const std::vector<float>& centres, int reach,
               const std::vector<float>& steps)
        : perBar_(size_t(2 * reach + 1)), values_(centres.size() * perBar_) {
        std::vector<Point> points(values_.size());
        for (size_t k = 0; k < centres.size(); ++k)
            for (int m = -reach; m <= reach; ++m)
                points[k * perBar_ + size_t(m + reach)] = frame.pointAt(centres[k], float(m) * steps[k]);
        gray(points, values_);
    }

    size_t size() const { return perBar_ == 0 ? 0 : values_.size() / perBar_; }
    std::span<const float> operator[](size_t k) const {
        return std::span<const float>(values_).subspan(k * perBar_, perBar_);
    }

private:
    size_t perBar_;
    std::vector<float> values_;
};

// The steps across each bar, a fraction of the pitch in the middle of the bars, that
// follow the code's height: seen obliquely it shrinks with the square root of the pitch.
std::vector<float> acrossSteps(const BcPostalComb& comb, const std::vector<float>& centres) {
    const float middlePitch = comb.pitchAt(0.5f * (centres.front() + centres.back()));
    std::vector<float> steps;
    for (const float t : centres)
        steps.push_back(std::sqrt(comb.pitchAt(t) * middlePitch) / float(acrossSamplesPerPitch));
    return steps;
}

float lightBeyondEnds(const BarsAcross& bars) {
    std::vector<float> ends;
    ends.reserve(2 * bars.size());
    for (size_t k = 0; k < bars.size(); ++k) {
        ends.push_back(bars[k].front());
        ends.push_back(bars[k].back());
    }
    return kbPercentile(ends, 50);
}

// Where a bar's darkness falls to half the band's, from the middle sample outwards by
// `direction`, to a fraction of a sample.
float halfDarkEdge(std::span<const float> bar, float light, float half, int middle, int direction) {
    int m = middle;
    while (m + direction >= 0 && m + direction < int(bar.size()) && light - bar[size_t(m + direction)] >= half)
        m += direction;
    if (m + direction < 0 || m + direction >= int(bar.size()))
        return float(m);
    const float inside = light - bar[size_t(m)];
    const float outside = light - bar[size_t(m + direction)];
    const float share = inside > outside ? (inside - half) / (inside - outside) : 0.0f;
    return float(m) + float(direction) * std::clamp(share, 0.0f, 1.0f);
}

// How far off the band's middle lies from the frame's, as a line over the bars: each
// bar's band is the span that it and its four neighbours all cover, as trackers do,
// between where they are half as dark as the band.
std::optional<BcPostalLine> bandDrift(const BarsAcross& bars, const std::vector<float>& centres,
                                      float light, int reach, const std::vector<float>& steps) {
    constexpr size_t window = 5;
    if (bars.size() < window)
        return std::nullopt;
    std::vector<float> tops;
    std::vector<float> bottoms;
    tops.reserve(bars.size());
    bottoms.reserve(bars.size());
    for (size_t k = 0; k < bars.size(); ++k) {
        const std::span<const float> bar = bars[k];
        const float half = 0.5f * (light - bar[size_t(reach)]);
        tops.push_back(halfDarkEdge(bar, light, half, reach, -1));
        bottoms.push_back(halfDarkEdge(bar, light, half, reach, 1));
    }
    std::vector<BcWeightedPoint> middles;
    middles.reserve(bars.size());
    for (size_t k = 0; k < bars.size(); ++k) {
        const size_t first = std::min(k >= window / 2 ? k - window / 2 : 0, bars.size() - window);
        const auto from = std::ptrdiff_t(first);
        const auto to = std::ptrdiff_t(first + window);
        const float top = *std::max_element(tops.begin() + from, tops.begin() + to);
        const float bottom = *std::min_element(bottoms.begin() + from, bottoms.begin() + to);
        middles.push_back({centres[k], (0.5f * (top + bottom) - float(reach)) * steps[k]});
    }
    return bcFitLine(middles);
}

// Bar positions [start, start + length) along the band.
struct Run {
    size_t start = 0;
    size_t length = 0;
};

// How dark the band is where it is lightest, and the darkness beyond which a position
// lies on a bar.
struct DarkLevels {
    float ground = 0.0f;
    float threshold = 0.0f;
};

DarkLevels darkLevels(const std::vector<float>& darkness) {
    const float ground = kbPercentile(darkness, 5);
    return {ground, ground + 0.3f * (kbPercentile(darkness, 70) - ground)};
}

// The positions from the first on a bar to the last; nothing where too few lie between.
std::optional<Run> darkSpan(const std::vector<float>& darkness) {
    const float threshold = darkLevels(darkness).threshold;
    const auto first = std::find_if(darkness.begin(), darkness.end(), [&](float d) { return d > threshold; });
    const auto last = std::find_if(darkness.rbegin(), darkness.rend(), [&](float d) { return d > threshold; });
    if (first == darkness.end())
        return std::nullopt;
    const auto start = size_t(first - darkness.begin());
    const size_t length = size_t(darkness.rend() - last) - start;
    if (length < size_t(fewestBars))
        return std::nullopt;
    return Run{start, length};
}

// The code among the bar positions along the band, by how dark the band is at each: the
// longest run of dark positions, with light at three positions beyond both of its ends,
// so that a code is not cut short; nothing for a run too short for a code. A tracker is
// the shortest bar, and the faintest where the band's middle is a little off.
std::optional<Run> codeRun(const std::vector<float>& darkness) {
    constexpr size_t quietBars = 3;
    const auto [ground, threshold] = darkLevels(darkness);
    std::vector<uint8_t> dark(darkness.size());
    for (size_t k = 0; k < darkness.size(); ++k)
        dark[k] = darkness[k] > threshold;
    // Every bar crosses the band: a single position light between two dark ones is a bar
    // that noise lightened, not the end of the code.
    for (size_t k = 1; k + 1 < dark.size(); ++k)
        if (!dark[k] && dark[k - 1] && dark[k + 1] && darkness[k] > ground + 0.5f * (threshold - ground))
            dark[k] = 1;
    Run best;
    size_t start = 0;
    for (size_t k = 0; k <= dark.size(); ++k) {
        if (k < dark.size() && dark[k])
            continue;
        if (k - start > best.length)
            best = {start, k - start};
        start = k + 1;
    }
    // Where the ground around the code is darker than the code's quiet zones, a position
    // half on a quiet zone passes the threshold too. Codes of either symbology have an even
    // count of bars: of an odd run, the lighter end goes where it is lighter than a bar.
    if (best.length % 2 == 1 && best.length > size_t(fewestBars)) {
        const float bar = kbPercentile({darkness.begin() + std::ptrdiff_t(best.start),
                                        darkness.begin() + std::ptrdiff_t(best.start + best.length)},
                                       50);
        const float halfway = ground + 0.5f * (bar - ground);
        const size_t last = best.start + best.length - 1;
        const size_t lighter = darkness[best.start] < darkness[last] ? best.start : last;
        if (darkness[lighter] < halfway) {
            dark[lighter] = 0;
            best.start += lighter == best.start;
            --best.length;
        }
    }
    if (best.length < size_t(fewestBars) || best.start < quietBars ||
        best.start + best.length + quietBars > dark.size())
        return std::nullopt;
    for (size_t k = 1; k <= quietBars; ++k)
        if (dark[best.start - k] || dark[best.start + best.length - 1 + k])
            return std::nullopt;
    return best;
}

// How dark each bar is above and below the band, from the samples across it: beyond the
// band's edges, where only some bars reach, each sample counts by how dark the bars are
// there on average, most where the ascenders and descenders are whole. Also the across
// coordinates, in samples, as far out as the ascenders and descenders reach on average.
struct Zones {
    std::vector<BcPostalGrayBar> bars;
    int top = 0;
    int bottom = 0;
};

Zones measureZones(const BarsAcross& bars, float light, int reach) {
    std::vector<float> mean(size_t(2 * reach + 1), 0.0f);
    for (size_t k = 0; k < bars.size(); ++k)
        for (size_t m = 0; m < bars[k].size(); ++m)
            mean[m] += (light - bars[k][m]) / float(bars.size());
    const float band = mean[size_t(reach)];
    // Out from the band's middle while the mean stays above the share of the band's darkness.
    const auto edge = [&](int from, int direction, float share) {
        int m = from;
        while (m + direction >= 0 && m + direction <= 2 * reach && mean[size_t(m)] >= share * band)
            m += direction;
        return m;
    };
    const int top = edge(reach, -1, 0.75f);
    const int bottom = edge(reach, 1, 0.75f);
    Zones zones;
    for (size_t k = 0; k < bars.size(); ++k) {
        const std::span<const float> bar = bars[k];
        BcPostalGrayBar state;
        for (int m = 0; m <= top; ++m)
            state.ascender += std::max(0.0f, mean[size_t(m)]) * (light - bar[size_t(m)]);
        for (int m = bottom; m <= 2 * reach; ++m)
            state.descender += std::max(0.0f, mean[size_t(m)]) * (light - bar[size_t(m)]);
        zones.bars.push_back(state);
    }
    zones.top = edge(top, -1, 0.25f);
    zones.bottom = edge(bottom, 1, 0.25f);
    return zones;
}

// The frame of a line of the given frame: the line through its origin, along it.
BcPostalFrame alongLine(const BcPostalFrame& frame, BcPostalLine line) {
    const Point tilted = frame.along + frame.across() * line.slope;
    return {frame.pointAt(0.0f, line.offset), tilted * (1.0f / std::sqrt(kbSquaredLength(tilted)))};
}

// The frame moved onto the bars' own band, as the samples across the bars at the centres
// show it; nothing where they show none.
std::optional<BcPostalFrame> ontoBarsBand(const BcPostalGray& gray, const BcPostalFrame& frame,
                                          const std::vector<float>& centres, int reach,
                                          const std::vector<float>& steps) {
    const BarsAcross bars(gray, frame, centres, reach, steps);
    const std::optional<BcPostalLine> drift = bandDrift(bars, centres, lightBeyondEnds(bars), reach, steps);
    if (!drift)
        return std::nullopt;
    return alongLine(frame, *drift);
}

// The bars along one candidate for the band's middle line.
std::optional<BcPostalGrayBars> barsAlongBand(const BcPostalGray& gray, const BcPostalFrame& given,
                                              BcPostalLine middle, float coarse, float halfLength) {
    BcPostalFrame frame = alongLine(given, middle);
    // Along the band itself, which costs little, further out than the patch: a location
    // may cut the code short by a good part of its length.
    const float reachAlong = 1.5f * halfLength;
    // The band's middle line and the lines a quarter pitch either side, sampled in one go.
    const float reach = 0.25f / coarse;
    std::vector<Point> points;
    points.reserve(3 * (size_t(2.0f * reachAlong / bcPostalSampleStep) + 2));
    for (float t = -reachAlong; t <= reachAlong; t += bcPostalSampleStep)
        for (const float s : {-reach, 0.0f, reach})
            points.push_back(frame.pointAt(t, s));
    std::vector<float> samples(points.size());
    gray(points, samples);
    std::vector<float> tracker(samples.size() / 3);
    for (size_t k = 0; k < tracker.size(); ++k)
        tracker[k] = samples[3 * k] + samples[3 * k + 1] + samples[3 * k + 2];
    // Along the band the bars lie closer together than along the rows.
    const std::optional<BcPostalComb> comb =
        bcCombAlong(tracker, -reachAlong, {coarse * std::sqrt(1.0f + middle.slope * middle.slope)});
    if (!comb)
        return std::nullopt;

    // Every position a bar may take along the band, and how dark the band is there.
    // The band may lie most of a pitch off the line found, more towards an end of the code
    // than in its middle and the more for a code seen obliquely, whose fine end the line
    // follows least: a tracker, the shortest bar, is looked for that far either way.
    const std::vector<float> centres = comb->centres(-reachAlong, reachAlong);
    if (centres.size() < size_t(fewestBars))
        return std::nullopt;
    const auto darknessAlong = [&](const BcPostalFrame& band) {
        std::vector<float> darkness;
        darkness.reserve(centres.size());
        for (const float t : centres) {
            const float bandStep = 0.25f * comb->pitchAt(t);
            std::array<float, 9> across{};
            for (size_t m = 0; m < across.size(); ++m)
                across[m] = gray(band.pointAt(t, (float(m) - 4.0f) * bandStep));
            float darkest = -std::numeric_limits<float>::max();
            for (size_t m = 1; m + 1 < across.size(); ++m)
                darkest = std::max(darkest, -(across[m - 1] + across[m] + across[m + 1]));
            darkness.push_back(darkest);
        }
        return darkness;
    };
    const int across = acrossSamplesPerPitch * acrossReachPitches;
    std::vector<float> darkness = darknessAlong(frame);
    std::optional<Run> run = codeRun(darkness);
    // Further off the band still, the trackers there go missing and the code ends early.
    // The band of the bars from the first dark position to the last sets the line right.
    if (!run) {
        if (const std::optional<Run> span = darkSpan(darkness)) {
            const std::vector<float> spanCentres(centres.begin() + std::ptrdiff_t(span->start),
                                                 centres.begin() + std::ptrdiff_t(span->start + span->length));
            if (const std::optional<BcPostalFrame> moved =
                    ontoBarsBand(gray, frame, spanCentres, across, acrossSteps(*comb, spanCentres))) {
                frame = *moved;
                darkness = darknessAlong(frame);
                run = codeRun(darkness);
            }
        }
    }
    if (!run)
        return std::nullopt;

    // Pitch and phase once more over the code alone: beyond it the profile holds only noise
    // and whatever lies around the code, which pull both a little off.
    const auto sampleAt = [&](float t) {
        return std::ptrdiff_t(std::clamp((t + reachAlong) / bcPostalSampleStep, 0.0f, float(tracker.size())));
    };
    const float firstBar = centres[run->start];
    const float lastBar = centres[run->start + run->length - 1];
    const std::ptrdiff_t from = sampleAt(firstBar - 0.5f * comb->pitchAt(firstBar));
    const std::ptrdiff_t to = sampleAt(lastBar + 0.5f * comb->pitchAt(lastBar));
    std::vector<float> barCentres(centres.begin() + std::ptrdiff_t(run->start),
                                  centres.begin() + std::ptrdiff_t(run->start + run->length));
    BcPostalComb code = *comb;
    if (const std::optional<BcPostalComb> refined = bcCombAlong({tracker.begin() + from, tracker.begin() + to},
                                                                -reachAlong + float(from) * bcPostalSampleStep, code)) {
        // The same bars: the first is the refined comb's nearest to the first found.
        code = *refined;
        const float firstCycle = std::round(code.cyclesAt(firstBar));
        for (size_t k = 0; k < barCentres.size(); ++k)
            barCentres[k] = code.centreOf(firstCycle + float(k));
    }
    // Across every bar from above the ascenders to below the descenders; the light beyond
    // both ends is the reference its darkness is measured from.
    const std::vector<float> steps = acrossSteps(code, barCentres);
    // The band found by the comb's strength may still lie a little off the bars' own band,
    // by a fraction of a pixel that at the code's ends takes the measures off the zones.
    if (const std::optional<BcPostalFrame> moved = ontoBarsBand(gray, frame, barCentres, across, steps))
        frame = *moved;
    const BarsAcross bars(gray, frame, barCentres, across, steps);
    const float light = lightBeyondEnds(bars);
    Zones zones = measureZones(bars, light, across);
    BcPostalGrayBars measured;
    measured.bars = std::move(zones.bars);
    const float start = barCentres.front() - 0.5f * code.pitchAt(barCentres.front());
    const float end = barCentres.back() + 0.5f * code.pitchAt(barCentres.back());
    const float above = float(zones.top - across);
    const float below = float(zones.bottom - across);
    const Point corners[4] = {frame.pointAt(start, above * steps.front()), frame.pointAt(end, above * steps.back()),
                              frame.pointAt(end, below * steps.back()), frame.pointAt(start, below * steps.front())};
    for (size_t i = 0; i < 4; ++i)
        measured.corners[i] = {kbRoundToInt(corners[i].x), kbRoundToInt(corners[i].y)};
    return measured;
}

} // namespace

std::vector<BcPostalGrayBars> bcMeasurePostalGrayBars(const KbIImage& image, const BcBarcodeLocation& location) {
    const float length = float(location.getLength());
    const float height = float(location.getHeight());
    const Point direction = location.getDirection();
    if (kbSquaredLength(direction) == 0.0f || height > float(tallestLocation) || length > float(longestLocation))
        return {};
    Point centre{};
    for (size_t i = 0; i < 4; ++i)
        centre = centre + Point{float(location.corner(i).x), float(location.corner(i).y)} * 0.25f;
    const BcPostalGray gray(image);

    // Room along for a location that cuts the code short, across for one off its middle
    // or turned against it.
    const float halfLength = 0.6f * length + 6.0f;
    const float halfHeight = 0.5f * height + 6.0f;
    const BcPostalFrame given{centre, direction};
    const std::optional<BcPostalBandLines> comb = bcFindPostalBandLines(gray, given, halfLength, halfHeight);
    if (!comb)
        return {};
    std::vector<BcPostalGrayBars> readings;
    for (const BcPostalLine& middle : comb->lines)
        if (std::optional<BcPostalGrayBars> bars = barsAlongBand(gray, given, middle, comb->frequency, halfLength))
            readings.push_back(std::move(*bars));
    return readings;
}

std::vector<BcBarState> bcClassifyByCharacterRule(const std::vector<BcPostalGrayBar>& bars, size_t first) {
    constexpr size_t barsPerCharacter = 4;
    // The second darkest of a character must lie this share of the way from the code's
    // light kind to its dark kind further than the third; an outer bar this far from halfway.
    constexpr float clearCharacter = 0.25f;
    constexpr float clearOuterBar = 0.2f;
    const size_t characters = (bars.size() - std::min(bars.size(), first)) / barsPerCharacter;
    if (characters == 0)
        return {};
    std::vector<BcBarState> states(bars.size());
    for (const bool ascender : {true, false}) {
        const auto measure = [&](size_t k) { return ascender ? bars[k].ascender : bars[k].descender; };
        float dark = 0.0f;
        float light = 0.0f;
        float closest = std::numeric_limits<float>::max();
        for (size_t c = 0; c < characters; ++c) {
            std::array<size_t, barsPerCharacter> order{};
            for (size_t k = 0; k < barsPerCharacter; ++k)
                order[k] = first + c * barsPerCharacter + k;
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return measure(a) > measure(b); });
            for (size_t k = 0; k < 2; ++k)
                (ascender ? states[order[k]].ascender : states[order[k]].descender) = 1;
            dark += measure(order[0]) + measure(order[1]);
            light += measure(order[2]) + measure(order[3]);
            closest = std::min(closest, measure(order[1]) - measure(order[2]));
        }
        dark /= float(2 * characters);
        light /= float(2 * characters);
        const float contrast = dark - light;
        if (!(contrast > 0.0f) || closest < clearCharacter * contrast)
            return {};
        const float halfway = 0.5f * (dark + light);
        for (size_t k = 0; k < bars.size(); ++k) {
            if (k >= first && k < first + characters * barsPerCharacter)
                continue;
            if (std::abs(measure(k) - halfway) < clearOuterBar * contrast)
                return {};
            (ascender ? states[k].ascender : states[k].descender) = measure(k) > halfway;
        }
    }
    return states;
}
