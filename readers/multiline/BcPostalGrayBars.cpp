#include "readers/multiline/BcPostalGrayBars.h"

#include "base/KbPixelMath.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>

namespace {

using Point = KbVector2<float>;
using Phasor = std::complex<float>;

constexpr float twoPi = 6.28318531f;
// Pitches the comb is looked for at; coarser codes binarize.
constexpr float shortestPitch = 1.6f;
constexpr float longestPitch = 3.5f;
// A location larger than this holds no code of such fine bars.
constexpr int tallestLocation = 40;
constexpr int longestLocation = 480;
// Step between the samples of the region looked at, both ways.
constexpr float sampleStep = 0.5f;
// The comb must stand this far above the spectrum's median around it.
constexpr float combContrast = 4.0f;
// A tracker band is fitted over stretches of this many pitches, half of one overlapping the next.
constexpr float stretchPitches = 6.0f;
// The fewest bars of a code either symbology can hold.
constexpr int fewestBars = 16;
// Across each bar, samples this fine and this far either way of the band's middle.
constexpr int acrossSamplesPerPitch = 8;
constexpr int acrossReachPitches = 3;

class Gray {
public:
    explicit Gray(const KbIImage& image) : sampler_(&image, 1) {}
    float operator()(Point p) const { return float(sampler_.interpolateBilinear(p.x, p.y)); }

private:
    BcScanlineSamplingLinear sampler_;
};

// The samples of a rectangle of the frame, row by row across, sampleStep apart.
struct Patch {
    std::vector<float> values;
    int columns = 0;
    int rows = 0;
    float firstAlong = 0.0f;
    float firstAcross = 0.0f;

    const float* row(int j) const { return values.data() + size_t(j) * size_t(columns); }
    float along(int i) const { return firstAlong + float(i) * sampleStep; }
    float across(int j) const { return firstAcross + float(j) * sampleStep; }
};

Patch samplePatch(const Gray& gray, const BcPostalFrame& frame, float halfLength, float halfHeight) {
    Patch patch;
    patch.columns = int(2.0f * halfLength / sampleStep) + 1;
    patch.rows = int(2.0f * halfHeight / sampleStep) + 1;
    patch.firstAlong = -halfLength;
    patch.firstAcross = -halfHeight;
    patch.values.resize(size_t(patch.columns) * size_t(patch.rows));
    for (int j = 0; j < patch.rows; ++j)
        for (int i = 0; i < patch.columns; ++i)
            patch.values[size_t(j) * size_t(patch.columns) + size_t(i)] =
                gray(frame.pointAt(patch.along(i), patch.across(j)));
    return patch;
}

// The Fourier coefficient of `count` samples at the frequency (cycles per pixel), the
// first sample at `firstAlong`, their mean left out; its argument is the phase at 0.
Phasor fourierAt(const float* values, int count, float firstAlong, float frequency) {
    float mean = 0.0f;
    for (int i = 0; i < count; ++i)
        mean += values[i];
    mean /= float(std::max(count, 1));
    // The phasor turns by hand: std::complex's product guards against infinities at a cost.
    const float turnCos = std::cos(twoPi * frequency * sampleStep);
    const float turnSin = -std::sin(twoPi * frequency * sampleStep);
    float cosine = std::cos(twoPi * frequency * firstAlong);
    float sine = -std::sin(twoPi * frequency * firstAlong);
    float real = 0.0f;
    float imaginary = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float value = values[i] - mean;
        real += value * cosine;
        imaginary += value * sine;
        const float nextCosine = cosine * turnCos - sine * turnSin;
        sine = cosine * turnSin + sine * turnCos;
        cosine = nextCosine;
    }
    return {real, imaginary};
}

// The magnitude of a phasor, without std::abs's care for overflow.
float magnitude(Phasor p) { return std::sqrt(std::norm(p)); }

// Where between its neighbours a sampled peak lies, in samples from the middle one:
// the top of the parabola through the three, within half a sample.
float peakOffset(float left, float middle, float right) {
    const float bend = left - 2.0f * middle + right;
    return bend < 0.0f ? std::clamp(0.5f * (left - right) / bend, -0.5f, 0.5f) : 0.0f;
}

// A comb of bars across the patch's rows: its frequency along them, and how far its
// peak stands above the spectrum's median.
struct CombGuess {
    float frequency = 0.0f;
    float contrast = 0.0f;
};

// The sums down the patch's columns, each column leaning by `lean` samples along per
// row about the middle row, so that bars leaning as much add up.
std::vector<float> leaningColumnSums(const Patch& patch, float lean) {
    std::vector<float> sums(size_t(patch.columns), 0.0f);
    for (int j = 0; j < patch.rows; ++j) {
        const float shift = lean * float(j - patch.rows / 2);
        const int whole = int(std::floor(shift));
        const float share = shift - float(whole);
        const float* row = patch.row(j);
        for (int i = 0; i < patch.columns; ++i) {
            const int at = std::clamp(i + whole, 0, patch.columns - 1);
            const int next = std::min(at + 1, patch.columns - 1);
            sums[size_t(i)] += row[at] * (1.0f - share) + row[next] * share;
        }
    }
    return sums;
}

// The second differences of column sums at the frequencies looked for. Blur damps the
// comb far more than the slower ups and downs of the ascenders and descenders, whose
// patterns would otherwise outdo it in the sums themselves; the differences have no mean
// to leave out. The waves are tabled once for all leanings.
class CombSpectrum {
public:
    explicit CombSpectrum(const Patch& patch) : count_(patch.columns - 2) {
        resolution_ = 1.0f / (2.0f * float(count_) * sampleStep);
        for (float f = 1.0f / longestPitch; f <= 1.0f / shortestPitch; f += resolution_)
            frequencies_.push_back(f);
        cosines_.resize(frequencies_.size() * size_t(count_));
        sines_.resize(cosines_.size());
        for (size_t n = 0; n < frequencies_.size(); ++n)
            for (int i = 0; i < count_; ++i) {
                const float angle = twoPi * frequencies_[n] * patch.along(i + 1);
                cosines_[n * size_t(count_) + size_t(i)] = std::cos(angle);
                sines_[n * size_t(count_) + size_t(i)] = std::sin(angle);
            }
    }

    // The strongest comb in the sums, its frequency to a fraction of the resolution; no
    // frequency when its peak lies at the end of the range.
    CombGuess strongest(const std::vector<float>& sums) const {
        std::vector<float> bends(static_cast<size_t>(count_));
        for (size_t i = 0; i < bends.size(); ++i)
            bends[i] = sums[i] - 2.0f * sums[i + 1] + sums[i + 2];
        std::vector<float> strengths(frequencies_.size());
        for (size_t n = 0; n < frequencies_.size(); ++n) {
            const float* cosine = &cosines_[n * size_t(count_)];
            const float* sine = &sines_[n * size_t(count_)];
            float real = 0.0f;
            float imaginary = 0.0f;
            for (int i = 0; i < count_; ++i) {
                real += bends[size_t(i)] * cosine[i];
                imaginary += bends[size_t(i)] * sine[i];
            }
            strengths[n] = std::sqrt(real * real + imaginary * imaginary);
        }
        if (strengths.size() < 3)
            return {};
        const size_t best = size_t(std::max_element(strengths.begin(), strengths.end()) - strengths.begin());
        std::vector<float> sorted = strengths;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
        const float median = sorted[sorted.size() / 2];
        if (best == 0 || best + 1 == strengths.size() || !(median > 0.0f))
            return {};
        const float offset = peakOffset(strengths[best - 1], strengths[best], strengths[best + 1]);
        return {frequencies_[best] + offset * resolution_,
                strengths[best] / median};
    }

private:
    int count_;
    float resolution_ = 0.0f;
    std::vector<float> frequencies_;
    std::vector<float> cosines_;
    std::vector<float> sines_;
};

// The comb of the bars however a finder turned the location against them: bars
// leaning against the columns by a turn of a few degrees smear out in the columns' sums.
CombGuess combAtAnyLeaning(const Patch& patch) {
    // Bars eight pixels long smear by a third of a pixel at half a step off.
    constexpr float widestTurn = 0.21f;
    constexpr float turnStep = 0.07f;
    const CombSpectrum spectrum(patch);
    CombGuess best;
    for (float turn = -widestTurn; turn <= widestTurn + 0.5f * turnStep; turn += turnStep) {
        const CombGuess guess = spectrum.strongest(leaningColumnSums(patch, -std::tan(turn)));
        if (guess.frequency > 0.0f && guess.contrast > best.contrast)
            best = guess;
    }
    return best;
}

// A line s = offset + slope * t.
struct Line {
    float offset = 0.0f;
    float slope = 0.0f;
};

struct WeightedPoint {
    float t;
    float s;
    float weight = 1.0f;
};

// The weighted least-squares line s = offset + slope * t; nothing when the points do
// not spread along t.
std::optional<Line> fitLine(const std::vector<WeightedPoint>& points) {
    double w = 0, wt = 0, ws = 0, wtt = 0, wts = 0;
    for (const WeightedPoint& p : points) {
        w += p.weight;
        wt += p.weight * p.t;
        ws += p.weight * p.s;
        wtt += p.weight * p.t * p.t;
        wts += p.weight * p.t * p.s;
    }
    const double determinant = w * wtt - wt * wt;
    if (!(determinant > 0))
        return std::nullopt;
    const double slope = (w * wts - wt * ws) / determinant;
    return Line{float((ws - slope * wt) / w), float(slope)};
}

// Candidates for the middle line of the tracker band, s = offset + slope * t in the
// patch's frame, the likeliest first: the lines along which the comb is strongest, since
// every bar crosses the band and only some reach above or below it. A location turned
// against its code lets the band leave any one row along the code. The comb's
// coefficients are taken over short stretches of each row once; a line's coefficient is
// then the sum over the stretches of those at the rows it passes.
std::vector<Line> bandLines(const Patch& patch, float frequency) {
    // A finder's location may lie ten degrees or so off the code.
    constexpr float steepest = 0.2f;
    constexpr float coarseStep = 0.01f;
    constexpr float fineStep = 0.0025f;
    // Lines whose comb comes this close to the strongest's are tried too: where the band
    // runs cannot always be told from a steeper line through ascenders and descenders.
    constexpr float runnerUpShare = 0.85f;
    constexpr int mostLines = 3;
    constexpr int stretch = 8;
    constexpr int chunk = 4;
    const int stretches = patch.columns / stretch;
    std::vector<Phasor> coefficients(size_t(patch.rows) * size_t(stretches));
    for (int j = 0; j < patch.rows; ++j)
        for (int k = 0; k < stretches; ++k)
            coefficients[size_t(j) * size_t(stretches) + size_t(k)] =
                fourierAt(patch.row(j) + k * stretch, stretch, patch.along(k * stretch), frequency);
    // Summed in chunks of a few stretches, whose strengths add up: a frequency a little off
    // turns the comb's phase along the line, and would favour lines that turn it back.
    const float firstMiddle = patch.along(0) + 0.5f * float(stretch - 1) * sampleStep;
    const auto strength = [&](float row, float slope) {
        // Bars square to a band of this slope lean against the columns, and their comb
        // shifts from row to row by as much as the line climbs.
        const float leanRate = -twoPi * frequency * slope * slope;
        const Phasor leanStep = std::polar(1.0f, leanRate * float(stretch) * sampleStep);
        Phasor lean = std::polar(1.0f, leanRate * firstMiddle);
        float total = 0.0f;
        Phasor sum = 0.0f;
        for (int k = 0; k < stretches; ++k, lean *= leanStep) {
            const float t = firstMiddle + float(k * stretch) * sampleStep;
            const float at = std::clamp(row + slope * t / sampleStep, 0.0f, float(patch.rows - 1));
            const int below = std::min(int(at), patch.rows - 2);
            const float share = at - float(below);
            sum += (coefficients[size_t(below) * size_t(stretches) + size_t(k)] * (1.0f - share) +
                    coefficients[size_t(below + 1) * size_t(stretches) + size_t(k)] * share) *
                   lean;
            if ((k + 1) % chunk == 0 || k + 1 == stretches) {
                total += magnitude(sum);
                sum = 0.0f;
            }
        }
        return total;
    };
    // The strongest line at each coarse slope over every other row; then, near each slope
    // whose line stands out of its neighbours, all rows and fine slopes.
    struct Best {
        float strength = -1.0f;
        float slope = 0.0f;
        int row = 0;
    };
    const auto search = [&](float fromSlope, float toSlope, float slopeStep, int fromRow, int toRow, int rowStep) {
        Best best;
        for (float m = fromSlope; m <= toSlope + 0.5f * slopeStep; m += slopeStep)
            for (int j = std::max(fromRow, 0); j <= std::min(toRow, patch.rows - 1); j += rowStep) {
                const float value = strength(float(j), m);
                if (value > best.strength)
                    best = {value, m, j};
            }
        return best;
    };
    std::vector<Best> coarse;
    for (float m = -steepest; m <= steepest + 0.5f * coarseStep; m += coarseStep)
        coarse.push_back(search(m, m, coarseStep, 0, patch.rows - 1, 2));
    const float strongest =
        std::max_element(coarse.begin(), coarse.end(),
                         [](const Best& a, const Best& b) { return a.strength < b.strength; })
            ->strength;
    std::vector<Best> peaks;
    for (size_t m = 0; m < coarse.size(); ++m)
        if (coarse[m].strength >= runnerUpShare * strongest &&
            (m == 0 || coarse[m - 1].strength < coarse[m].strength) &&
            (m + 1 == coarse.size() || coarse[m + 1].strength <= coarse[m].strength))
            peaks.push_back(coarse[m]);
    std::sort(peaks.begin(), peaks.end(), [](const Best& a, const Best& b) { return a.strength > b.strength; });
    peaks.resize(std::min(peaks.size(), size_t(mostLines)));
    std::vector<Line> lines;
    for (const Best& peak : peaks) {
        const Best best =
            search(peak.slope - coarseStep, peak.slope + coarseStep, fineStep, peak.row - 2, peak.row + 2, 1);
        const float slope = best.slope + peakOffset(strength(float(best.row), best.slope - fineStep), best.strength,
                                                    strength(float(best.row), best.slope + fineStep)) *
                                             fineStep;
        // The band is a few rows wide and the comb about as strong on all of them: their middle.
        float sum = 0.0f;
        float weighted = 0.0f;
        for (int j = 0; j < patch.rows; ++j) {
            const float value = strength(float(j), slope);
            if (value >= 0.8f * best.strength && std::abs(j - best.row) * sampleStep <= 2.0f / frequency)
                sum += value, weighted += value * float(j);
        }
        if (sum > 0.0f)
            lines.push_back({patch.across(0) + weighted / sum * sampleStep, slope});
    }
    return lines;
}

// Pitch and phase of the bars along the tracker band: the centres of the bars lie at
// first + k * pitch.
struct Comb {
    float pitch = 0.0f;
    float first = 0.0f;
};

// Refines the frequency by how the comb's phase drifts from stretch to stretch.
std::optional<Comb> combAlong(const std::vector<float>& profile, float firstAlong, float frequency) {
    const int count = int(profile.size());
    const int stretch = std::max(4, int(stretchPitches / frequency / sampleStep));
    std::vector<WeightedPoint> phases;
    float strongest = 0.0f;
    for (int start = 0; start + stretch <= count; start += stretch / 2) {
        const Phasor c = fourierAt(profile.data() + start, stretch, firstAlong + float(start) * sampleStep, frequency);
        const float middle = firstAlong + (float(start) + 0.5f * float(stretch - 1)) * sampleStep;
        phases.push_back({middle, std::arg(c), magnitude(c)});
        strongest = std::max(strongest, magnitude(c));
    }
    std::erase_if(phases, [&](const WeightedPoint& p) { return p.weight < 0.4f * strongest; });
    if (phases.size() < 2)
        return std::nullopt;
    // Unwrapped from stretch to stretch: between neighbours the phase moves far less than half a turn.
    for (size_t k = 1; k < phases.size(); ++k)
        phases[k].s = phases[k - 1].s + std::remainder(phases[k].s - phases[k - 1].s, twoPi);
    const std::optional<Line> drift = fitLine(phases);
    if (!drift)
        return std::nullopt;
    const double phase = drift->offset;
    const double refined = frequency + drift->slope / twoPi;
    if (refined < 1.0 / longestPitch || refined > 1.0 / shortestPitch)
        return std::nullopt;
    // The profile's fundamental cos(2 pi f t + phase) is darkest, at a bar, where its argument is half a turn.
    Comb comb;
    comb.pitch = float(1.0 / refined);
    comb.first = float((std::remainder(M_PI - phase, twoPi)) / (twoPi * refined));
    return comb;
}

float median(std::vector<float> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

float percentile(std::vector<float> values, int percent) {
    const size_t index = std::min(values.size() - 1, values.size() * size_t(percent) / 100);
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(index), values.end());
    return values[index];
}

// Grey samples across each bar centre, `reach` steps either way of the band's middle.
std::vector<std::vector<float>> sampleAcross(const Gray& gray, const BcPostalFrame& frame,
                                             const std::vector<float>& centres, int reach, float step) {
    std::vector<std::vector<float>> bars(centres.size(), std::vector<float>(size_t(2 * reach + 1)));
    for (size_t k = 0; k < centres.size(); ++k)
        for (int m = -reach; m <= reach; ++m)
            bars[k][size_t(m + reach)] = gray(frame.pointAt(centres[k], float(m) * step));
    return bars;
}

float lightBeyondEnds(const std::vector<std::vector<float>>& bars) {
    std::vector<float> ends;
    for (const std::vector<float>& bar : bars) {
        ends.push_back(bar.front());
        ends.push_back(bar.back());
    }
    return median(ends);
}

// Where a bar's darkness falls to half the band's, from the middle sample outwards by
// `direction`, to a fraction of a sample.
float halfDarkEdge(const std::vector<float>& bar, float light, float half, int middle, int direction) {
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
std::optional<Line> bandDrift(const std::vector<std::vector<float>>& bars, const std::vector<float>& centres,
                                  float light, int reach, float step) {
    constexpr size_t window = 5;
    if (bars.size() < window)
        return std::nullopt;
    std::vector<float> tops;
    std::vector<float> bottoms;
    for (const std::vector<float>& bar : bars) {
        const float half = 0.5f * (light - bar[size_t(reach)]);
        tops.push_back(halfDarkEdge(bar, light, half, reach, -1));
        bottoms.push_back(halfDarkEdge(bar, light, half, reach, 1));
    }
    std::vector<WeightedPoint> middles;
    for (size_t k = 0; k < bars.size(); ++k) {
        const size_t first = std::min(k >= window / 2 ? k - window / 2 : 0, bars.size() - window);
        const auto from = std::ptrdiff_t(first);
        const auto to = std::ptrdiff_t(first + window);
        const float top = *std::max_element(tops.begin() + from, tops.begin() + to);
        const float bottom = *std::min_element(bottoms.begin() + from, bottoms.begin() + to);
        middles.push_back({centres[k], (0.5f * (top + bottom) - float(reach)) * step});
    }
    return fitLine(middles);
}

// Bar positions [start, start + length) along the band.
struct Run {
    size_t start = 0;
    size_t length = 0;
};

// The code among the bar positions along the band, by how dark the band is at each: the
// longest run of dark positions, with light at three positions beyond both of its ends,
// so that a code is not cut short; nothing for a run too short for a code. A tracker is
// the shortest bar, and the faintest where the band's middle is a little off.
std::optional<Run> codeRun(const std::vector<float>& darkness) {
    constexpr size_t quietBars = 3;
    const float ground = percentile(darkness, 5);
    const float threshold = ground + 0.3f * (percentile(darkness, 70) - ground);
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

Zones measureZones(const std::vector<std::vector<float>>& bars, float light, int reach) {
    std::vector<float> mean(size_t(2 * reach + 1), 0.0f);
    for (const std::vector<float>& bar : bars)
        for (size_t m = 0; m < bar.size(); ++m)
            mean[m] += (light - bar[m]) / float(bars.size());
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
    for (const std::vector<float>& bar : bars) {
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
BcPostalFrame alongLine(const BcPostalFrame& frame, Line line) {
    const Point tilted = frame.along + frame.across() * line.slope;
    return {frame.pointAt(0.0f, line.offset), tilted * (1.0f / std::sqrt(kbSquaredLength(tilted)))};
}

// The bars along one candidate for the band's middle line.
std::optional<BcPostalGrayBars> barsAlongBand(const Gray& gray, const BcPostalFrame& given, Line middle, float coarse,
                                              float halfLength) {
    BcPostalFrame frame = alongLine(given, middle);
    // Along the band itself, which costs little, further out than the patch: a location
    // may cut the code short by a good part of its length.
    const float reachAlong = 1.5f * halfLength;
    std::vector<float> tracker;
    const float reach = 0.25f / coarse;
    for (float t = -reachAlong; t <= reachAlong; t += sampleStep)
        tracker.push_back(gray(frame.pointAt(t, -reach)) + gray(frame.pointAt(t, 0.0f)) +
                          gray(frame.pointAt(t, reach)));
    // Along the band the bars lie closer together than along the rows.
    const std::optional<Comb> comb =
        combAlong(tracker, -reachAlong, coarse * std::sqrt(1.0f + middle.slope * middle.slope));
    if (!comb)
        return std::nullopt;
    float pitch = comb->pitch;

    // Every position a bar may take along the band, and how dark the band is there.
    // The band may lie half a pitch off the line found, more towards an end of the code
    // than in its middle: a tracker, the shortest bar, is looked for that far either way.
    const float firstCentre = comb->first - pitch * std::floor((comb->first + reachAlong) / pitch);
    const float bandStep = 0.25f * pitch;
    std::vector<float> centres;
    std::vector<float> darkness;
    for (float t = firstCentre; t <= reachAlong; t += pitch) {
        centres.push_back(t);
        std::array<float, 7> across{};
        for (size_t m = 0; m < across.size(); ++m)
            across[m] = gray(frame.pointAt(t, (float(m) - 3.0f) * bandStep));
        float darkest = -std::numeric_limits<float>::max();
        for (size_t m = 1; m + 1 < across.size(); ++m)
            darkest = std::max(darkest, -(across[m - 1] + across[m] + across[m + 1]));
        darkness.push_back(darkest);
    }
    if (centres.size() < size_t(fewestBars))
        return std::nullopt;
    const std::optional<Run> run = codeRun(darkness);
    if (!run)
        return std::nullopt;

    // Across every bar from above the ascenders to below the descenders; the light
    // beyond both ends is the reference its darkness is measured from.
    const int across = acrossSamplesPerPitch * acrossReachPitches;
    const float acrossStep = pitch / float(acrossSamplesPerPitch);
    // Pitch and phase once more over the code alone: beyond it the profile holds only noise
    // and whatever lies around the code, which pull both a little off.
    const auto sampleAt = [&](float t) {
        return std::ptrdiff_t(std::clamp((t + reachAlong) / sampleStep, 0.0f, float(tracker.size())));
    };
    const std::ptrdiff_t from = sampleAt(centres[run->start] - 0.5f * pitch);
    const std::ptrdiff_t to = sampleAt(centres[run->start + run->length - 1] + 0.5f * pitch);
    float first = centres[run->start];
    if (const std::optional<Comb> code = combAlong({tracker.begin() + from, tracker.begin() + to},
                                                   -reachAlong + float(from) * sampleStep, 1.0f / pitch)) {
        pitch = code->pitch;
        first = code->first + pitch * std::round((first - code->first) / pitch);
    }
    std::vector<float> barCentres;
    for (size_t k = 0; k < run->length; ++k)
        barCentres.push_back(first + float(k) * pitch);
    std::vector<std::vector<float>> bars = sampleAcross(gray, frame, barCentres, across, acrossStep);
    float light = lightBeyondEnds(bars);
    // The band found by the comb's strength may still lie a little off the bars' own band,
    // by a fraction of a pixel that at the code's ends takes the measures off the zones.
    if (const std::optional<Line> drift = bandDrift(bars, barCentres, light, across, acrossStep)) {
        frame = alongLine(frame, *drift);
        bars = sampleAcross(gray, frame, barCentres, across, acrossStep);
        light = lightBeyondEnds(bars);
    }
    Zones zones = measureZones(bars, light, across);
    BcPostalGrayBars measured;
    measured.bars = std::move(zones.bars);
    const float start = barCentres.front() - 0.5f * pitch;
    const float end = barCentres.back() + 0.5f * pitch;
    const float above = float(zones.top - across) * acrossStep;
    const float below = float(zones.bottom - across) * acrossStep;
    const Point corners[4] = {frame.pointAt(start, above), frame.pointAt(end, above), frame.pointAt(end, below),
                              frame.pointAt(start, below)};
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
    const Gray gray(image);

    // Room along for a location that cuts the code short, across for one off its middle
    // or turned against it.
    const float halfLength = 0.6f * length + 6.0f;
    const float halfHeight = 0.5f * height + 6.0f;
    const BcPostalFrame given{centre, direction};
    // The band drifts across the rows by the slope of the location's turn against the code.
    const Patch patch = samplePatch(gray, given, halfLength, halfHeight + 0.2f * halfLength);
    const CombGuess guess = combAtAnyLeaning(patch);
    if (guess.contrast < combContrast)
        return {};
    std::vector<BcPostalGrayBars> readings;
    for (const Line& middle : bandLines(patch, guess.frequency))
        if (std::optional<BcPostalGrayBars> bars = barsAlongBand(gray, given, middle, guess.frequency, halfLength))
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
