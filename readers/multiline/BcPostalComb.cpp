#include "readers/multiline/BcPostalComb.h"
#include "base/KbPercentile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Point = KbVector2<float>;
using Phasor = std::complex<float>;

constexpr float twoPi = 6.28318531f;
// Pitches the comb is looked for at; coarser codes binarize.
struct PitchRange {
    float shortest = 0.0f;
    float longest = 0.0f;
};
constexpr PitchRange finePitches{1.6f, 3.5f};
// Seen obliquely, a code whose bars binarize at one end may be too fine to at the other:
// where no comb stands out among the fine pitches, it is looked for among these.
constexpr PitchRange obliquePitches{3.0f, 5.0f};
// The comb must stand this far above the spectrum's median around it.
constexpr float combContrast = 4.0f;
// The phase of the comb is taken over stretches of this many pitches, half of one
// overlapping the next.
constexpr float stretchPitches = 6.0f;

// A wave sampled bcPostalSampleStep apart: its phasor at the first sample, the turn from one
// sample to the next, and along a chirp the turn's own turn.
struct SampledWave {
    float startCos = 1.0f;
    float startSin = 0.0f;
    float turnCos = 1.0f;
    float turnSin = 0.0f;
    float bendCos = 1.0f;
    float bendSin = 0.0f;
};

// Kept from call to call by each thread: a patch and the comb's waves take up to a few
// megabytes, and fresh memory costs a page fault per page on every call; under a memory
// checker so does every small block, as of the sums and spectra at each leaning.
struct CombWork {
    std::vector<float> patch;
    std::vector<Point> points;
    std::vector<float> cosines;
    std::vector<float> sines;
    std::vector<Phasor> coefficients;
    std::vector<SampledWave> waves;
    std::vector<Phasor> leans;
    std::vector<float> climbs;
    std::vector<float> wholeSums;
    std::vector<float> stepSums;
    std::vector<float> bandSums;
    std::vector<float> bends;
    std::vector<float> strengths;
    std::vector<float> ordered;
};
thread_local CombWork combWork;

// The samples of a rectangle of the frame, row by row across, bcPostalSampleStep apart.
struct Patch {
    std::span<const float> values;
    int columns = 0;
    int rows = 0;
    float firstAlong = 0.0f;
    float firstAcross = 0.0f;

    const float* row(int j) const { return values.data() + size_t(j) * size_t(columns); }
    float along(int i) const { return firstAlong + float(i) * bcPostalSampleStep; }
    float across(int j) const { return firstAcross + float(j) * bcPostalSampleStep; }
};

// The patch's samples go to `storage`, which must outlive it.
Patch samplePatch(const BcPostalGray& gray, const BcPostalFrame& frame, float halfLength, float halfHeight,
                  std::vector<float>& storage) {
    Patch patch;
    patch.columns = int(2.0f * halfLength / bcPostalSampleStep) + 1;
    patch.rows = int(2.0f * halfHeight / bcPostalSampleStep) + 1;
    patch.firstAlong = -halfLength;
    patch.firstAcross = -halfHeight;
    const size_t columns = size_t(patch.columns);
    storage.resize(columns * size_t(patch.rows));
    std::vector<Point>& points = combWork.points;
    points.resize(columns);
    for (int j = 0; j < patch.rows; ++j) {
        for (int i = 0; i < patch.columns; ++i)
            points[size_t(i)] = frame.pointAt(patch.along(i), patch.across(j));
        gray(points, std::span<float>(storage).subspan(size_t(j) * columns, columns));
    }
    patch.values = storage;
    return patch;
}

template <bool chirped>
SampledWave sampledWave(float firstAlong, float frequency, float chirp) {
    const float turnAngle = twoPi * (frequency + chirp * (firstAlong + 0.5f * bcPostalSampleStep)) * bcPostalSampleStep;
    const float startAngle = twoPi * (frequency + 0.5f * chirp * firstAlong) * firstAlong;
    SampledWave wave;
    wave.turnCos = std::cos(turnAngle);
    wave.turnSin = -std::sin(turnAngle);
    wave.bendCos = chirped ? std::cos(twoPi * chirp * bcPostalSampleStep * bcPostalSampleStep) : 1.0f;
    wave.bendSin = chirped ? -std::sin(twoPi * chirp * bcPostalSampleStep * bcPostalSampleStep) : 0.0f;
    wave.startCos = std::cos(startAngle);
    wave.startSin = -std::sin(startAngle);
    return wave;
}

// The Fourier coefficient of `count` samples against the wave, their mean left out; its
// argument is the samples' phase against the wave.
template <bool chirped>
Phasor fourierAgainst(const float* values, int count, const SampledWave& wave) {
    float mean = 0.0f;
    for (int i = 0; i < count; ++i)
        mean += values[i];
    mean /= float(std::max(count, 1));
    // The phasor turns by hand: std::complex's product guards against infinities at a cost.
    // Along a chirp the turn itself turns by the same angle at every sample.
    float turnCos = wave.turnCos;
    float turnSin = wave.turnSin;
    float cosine = wave.startCos;
    float sine = wave.startSin;
    float real = 0.0f;
    float imaginary = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float value = values[i] - mean;
        real += value * cosine;
        imaginary += value * sine;
        const float nextCosine = cosine * turnCos - sine * turnSin;
        sine = cosine * turnSin + sine * turnCos;
        cosine = nextCosine;
        if constexpr (chirped) {
            const float nextTurnCos = turnCos * wave.bendCos - turnSin * wave.bendSin;
            turnSin = turnCos * wave.bendSin + turnSin * wave.bendCos;
            turnCos = nextTurnCos;
        }
    }
    return {real, imaginary};
}

// The Fourier coefficient of `count` samples, the first at `firstAlong`, against a wave
// of the frequency (cycles per pixel) at 0 that changes by `chirp` per pixel.
template <bool chirped>
Phasor fourierAt(const float* values, int count, float firstAlong, float frequency, float chirp = 0.0f) {
    return fourierAgainst<chirped>(values, count, sampledWave<chirped>(firstAlong, frequency, chirp));
}

// A phase measured at one stretch, with the two terms by which a small change of a
// comb's frequency and bend moves it there.
struct PhaseSample {
    double s = 0.0;
    double byFrequency = 0.0;
    double byBend = 0.0;
    double weight = 1.0;
};

// The weighted least-squares fit s = c[0] + c[1] * byFrequency + c[2] * byBend; nothing
// when the points do not tell the terms apart.
std::optional<std::array<double, 3>> fitPhases(const std::vector<PhaseSample>& points) {
    double normal[3][3] = {};
    double moments[3] = {};
    for (const PhaseSample& p : points) {
        const double terms[3] = {1.0, p.byFrequency, p.byBend};
        for (int r = 0; r < 3; ++r) {
            moments[r] += p.weight * terms[r] * p.s;
            for (int k = 0; k < 3; ++k)
                normal[r][k] += p.weight * terms[r] * terms[k];
        }
    }
    // By Cramer's rule.
    const auto determinant = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double whole = determinant(normal);
    if (!(std::abs(whole) > 1e-9 * normal[0][0] * normal[1][1] * normal[2][2]))
        return std::nullopt;
    std::array<double, 3> coefficients{};
    for (int c = 0; c < 3; ++c) {
        double replaced[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                replaced[r][k] = k == c ? moments[r] : normal[r][k];
        coefficients[size_t(c)] = determinant(replaced) / whole;
    }
    return coefficients;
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

// The sums down the patch's columns over rows [fromRow, toRow), each column leaning by
// `lean` samples along per row about the middle row, so that bars leaning as much add up.
void leaningColumnSums(const Patch& patch, float lean, int fromRow, int toRow, std::span<float> sums) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    const int last = patch.columns - 1;
    for (int j = fromRow; j < toRow; ++j) {
        const float shift = lean * float(j - patch.rows / 2);
        const int whole = int(std::floor(shift));
        const float share = shift - float(whole);
        const float* row = patch.row(j);
        const auto addClamped = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const int at = std::clamp(i + whole, 0, last);
                const int next = std::min(at + 1, last);
                sums[size_t(i)] += row[at] * (1.0f - share) + row[next] * share;
            }
        };
        // Only columns whose leaning sample or its right neighbour leaves the row need the
        // clamps; the loop over the others, most of a row, runs without them.
        const int inFrom = std::clamp(-whole, 0, patch.columns);
        const int inTo = std::clamp(last - whole, inFrom, patch.columns);
        addClamped(0, inFrom);
        for (int i = inFrom; i < inTo; ++i)
            sums[size_t(i)] += row[i + whole] * (1.0f - share) + row[i + whole + 1] * share;
        addClamped(inTo, patch.columns);
    }
}

// The second differences of column sums at the frequencies looked for. Blur damps the
// comb far more than the slower ups and downs of the ascenders and descenders, whose
// patterns would otherwise outdo it in the sums themselves; the differences have no mean
// to leave out. The waves are tabled once for all leanings.
class CombSpectrum {
public:
    // The waves and the spectra go to `work`, which must outlive the spectrum.
    CombSpectrum(const Patch& patch, PitchRange pitches, CombWork& work) : count_(patch.columns - 2), work_(work) {
        resolution_ = 1.0f / (2.0f * float(count_) * bcPostalSampleStep);
        for (float f = 1.0f / pitches.longest; f <= 1.0f / pitches.shortest; f += resolution_)
            frequencies_.push_back(f);
        // Padding lanes past the last frequency hold no wave and read 0.
        const size_t groups = (frequencies_.size() + lanes - 1) / lanes;
        work_.cosines.assign(groups * size_t(count_) * lanes, 0.0f);
        work_.sines.assign(work_.cosines.size(), 0.0f);
        // Each wave turns by one angle from sample to sample: turned by hand, in double so
        // that the turns add no error a float would keep, it takes one sine and cosine per
        // frequency where one per sample took a sizeable share of the search.
        for (size_t n = 0; n < frequencies_.size(); ++n) {
            const double radiansPerPixel = double(twoPi) * double(frequencies_[n]);
            const double startAngle = radiansPerPixel * double(patch.along(1));
            const double turnAngle = radiansPerPixel * double(bcPostalSampleStep);
            const double turnCos = std::cos(turnAngle);
            const double turnSin = std::sin(turnAngle);
            double cosine = std::cos(startAngle);
            double sine = std::sin(startAngle);
            for (int i = 0; i < count_; ++i) {
                const size_t at = ((n / lanes) * size_t(count_) + size_t(i)) * lanes + n % lanes;
                work_.cosines[at] = float(cosine);
                work_.sines[at] = float(sine);
                const double nextCosine = cosine * turnCos - sine * turnSin;
                sine = cosine * turnSin + sine * turnCos;
                cosine = nextCosine;
            }
        }
    }

    // The strongest comb in the sums, its frequency to a fraction of the resolution; no
    // frequency when its peak lies at the end of the range.
    CombGuess strongest(std::span<const float> sums) const {
        std::vector<float>& bends = work_.bends;
        bends.resize(static_cast<size_t>(count_));
        for (size_t i = 0; i < bends.size(); ++i)
            bends[i] = sums[i] - 2.0f * sums[i + 1] + sums[i + 2];
        std::vector<float>& strengths = work_.strengths;
        strengths.resize(frequencies_.size());
        for (size_t first = 0; first < frequencies_.size(); first += lanes) {
            const float* cosine = &work_.cosines[first * size_t(count_)];
            const float* sine = &work_.sines[first * size_t(count_)];
            alignas(16) std::array<float, lanes> real{};
            alignas(16) std::array<float, lanes> imaginary{};
#if defined(__SSE2__)
            // The lanes' products and sums as the loop below takes them, four at once.
            __m128 realSums = _mm_setzero_ps();
            __m128 imaginarySums = _mm_setzero_ps();
            for (int i = 0; i < count_; ++i) {
                const __m128 bend = _mm_set1_ps(bends[size_t(i)]);
                realSums = _mm_add_ps(realSums, _mm_mul_ps(bend, _mm_loadu_ps(cosine + size_t(i) * lanes)));
                imaginarySums = _mm_add_ps(imaginarySums, _mm_mul_ps(bend, _mm_loadu_ps(sine + size_t(i) * lanes)));
            }
            _mm_store_ps(real.data(), realSums);
            _mm_store_ps(imaginary.data(), imaginarySums);
#else
            for (int i = 0; i < count_; ++i) {
                const float bend = bends[size_t(i)];
                for (size_t lane = 0; lane < lanes; ++lane) {
                    real[lane] += bend * cosine[size_t(i) * lanes + lane];
                    imaginary[lane] += bend * sine[size_t(i) * lanes + lane];
                }
            }
#endif
            for (size_t lane = 0; lane < lanes && first + lane < frequencies_.size(); ++lane)
                strengths[first + lane] =
                    std::sqrt(real[lane] * real[lane] + imaginary[lane] * imaginary[lane]);
        }
        if (strengths.size() < 3)
            return {};
        const size_t best = size_t(std::max_element(strengths.begin(), strengths.end()) - strengths.begin());
        work_.ordered.assign(strengths.begin(), strengths.end());
        const float median = kbPartialPercentile(work_.ordered, 50);
        if (best == 0 || best + 1 == strengths.size() || !(median > 0.0f))
            return {};
        const float offset = peakOffset(strengths[best - 1], strengths[best], strengths[best + 1]);
        return {frequencies_[best] + offset * resolution_,
                strengths[best] / median};
    }

private:
    // The waves of this many neighbouring frequencies lie interleaved sample by sample,
    // so that one pass over the differences sums them all.
    static constexpr size_t lanes = 4;
    int count_;
    CombWork& work_;
    float resolution_ = 0.0f;
    std::vector<float> frequencies_;
};

// The turns a finder may leave between a location and its code's bars: bars leaning
// against the columns by a turn of a few degrees smear out in the columns' sums. Bars
// eight pixels long smear by a third of a pixel at half a step off.
constexpr float widestTurn = 0.21f;
constexpr float turnStep = 0.07f;

std::vector<float> turnsLookedAt() {
    std::vector<float> turns;
    for (float turn = -widestTurn; turn <= widestTurn + 0.5f * turnStep; turn += turnStep)
        turns.push_back(turn);
    return turns;
}

// The patch's column sums over rows [fromRow, toRow) at every turn, one after another,
// appended to `sums`. Taken once per patch: they do not depend on the pitches, and a
// patch without a comb of fine bars, as most are, is searched again at oblique pitches.
void appendSumsAtEveryTurn(const Patch& patch, int fromRow, int toRow, std::vector<float>& sums) {
    static const std::vector<float> turns = turnsLookedAt();
    const size_t columns = size_t(patch.columns);
    size_t at = sums.size();
    sums.resize(at + turns.size() * columns);
    for (const float turn : turns) {
        leaningColumnSums(patch, -std::tan(turn), fromRow, toRow, std::span<float>(sums).subspan(at, columns));
        at += columns;
    }
}

// The comb of the bars however a finder turned the location against them, from the sums
// of one range of rows at every turn.
CombGuess combAtAnyLeaning(const Patch& patch, const CombSpectrum& spectrum, std::span<const float> sumsAtTurns) {
    CombGuess best;
    const size_t columns = size_t(patch.columns);
    for (size_t at = 0; at + columns <= sumsAtTurns.size(); at += columns) {
        const CombGuess guess = spectrum.strongest(sumsAtTurns.subspan(at, columns));
        if (guess.frequency > 0.0f && guess.contrast > best.contrast)
            best = guess;
    }
    return best;
}

// The column sums at every turn over bands of rows about as high as a code of fine bars,
// across the middle `middleRows` of the patch, band after band: on a noisy ground the
// rows above and below a code add noise enough to drown its comb in the sums of all rows.
// Each code lies whole in one band, the bands being a code's height higher than their step.
void appendSumsOfRowBands(const Patch& patch, int middleRows, std::vector<float>& sums) {
    constexpr float bandHeight = 12.0f;
    constexpr float bandStep = 4.0f;
    // A band's sums add those of its steps, each step's rows summed once rather than once
    // for every band that holds them.
    constexpr size_t stepsPerBand = size_t(bandHeight / bandStep);
    const int step = int(bandStep / bcPostalSampleStep);
    const int first = std::max(0, (patch.rows - middleRows) / 2);
    const int end = std::min(patch.rows, first + middleRows);
    std::vector<float>& stepSums = combWork.stepSums;
    stepSums.clear();
    for (int j = first; j + step <= end; j += step)
        appendSumsAtEveryTurn(patch, j, j + step, stepSums);
    static const size_t turns = turnsLookedAt().size();
    const size_t perStep = turns * size_t(patch.columns);
    const size_t steps = stepSums.size() / perStep;
    for (size_t b = 0; b + stepsPerBand <= steps; ++b) {
        const auto band = stepSums.begin() + std::ptrdiff_t(b * perStep);
        const size_t at = sums.size();
        sums.insert(sums.end(), band, band + std::ptrdiff_t(perStep));
        for (size_t k = 1; k < stepsPerBand; ++k)
            for (size_t i = 0; i < perStep; ++i)
                sums[at + i] += band[std::ptrdiff_t(k * perStep + i)];
    }
}

// The strongest comb among the bands of rows whose sums `appendSumsOfRowBands` gave.
CombGuess combInRowBands(const Patch& patch, const CombSpectrum& spectrum, std::span<const float> bandSums) {
    static const size_t perBand = turnsLookedAt().size();
    const size_t bandSize = perBand * size_t(patch.columns);
    CombGuess best;
    for (size_t at = 0; at + bandSize <= bandSums.size(); at += bandSize) {
        const CombGuess guess = combAtAnyLeaning(patch, spectrum, bandSums.subspan(at, bandSize));
        if (guess.contrast > best.contrast)
            best = guess;
    }
    return best;
}

// Candidates for the middle line of the tracker band, s = offset + slope * t in the
// patch's frame, the likeliest first: the lines along which the comb is strongest, since
// every bar crosses the band and only some reach above or below it. A location turned
// against its code lets the band leave any one row along the code. The comb's
// coefficients are taken over short stretches of each row once; a line's coefficient is
// then the sum over the stretches of those at the rows it passes. The band crosses the
// middle of the patch within its middle `middleRows`; the rows beyond hold the ends of
// sloped lines.
std::vector<BcPostalLine> bandLines(const Patch& patch, int middleRows, float frequency) {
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
    std::vector<Phasor>& coefficients = combWork.coefficients;
    coefficients.resize(size_t(patch.rows) * size_t(stretches));
    // A stretch's wave is the same on every row: taken once, not once a row.
    std::vector<SampledWave>& waves = combWork.waves;
    waves.resize(size_t(stretches));
    for (int k = 0; k < stretches; ++k)
        waves[size_t(k)] = sampledWave<false>(patch.along(k * stretch), frequency, 0.0f);
    for (int j = 0; j < patch.rows; ++j)
        for (int k = 0; k < stretches; ++k)
            coefficients[size_t(j) * size_t(stretches) + size_t(k)] =
                fourierAgainst<false>(patch.row(j) + k * stretch, stretch, waves[size_t(k)]);
    // The lines of one slope, set by useSlope, differ only in their rows: the phase turns
    // and the climbs at each stretch are taken once for all of them.
    const float firstMiddle = patch.along(0) + 0.5f * float(stretch - 1) * bcPostalSampleStep;
    std::vector<Phasor>& leans = combWork.leans;
    std::vector<float>& climbs = combWork.climbs;
    leans.resize(size_t(stretches));
    climbs.resize(size_t(stretches));
    const auto useSlope = [&](float slope) {
        // Bars square to a band of this slope lean against the columns, and their comb
        // shifts from row to row by as much as the line climbs.
        const float leanRate = -twoPi * frequency * slope * slope;
        const Phasor leanStep = std::polar(1.0f, leanRate * float(stretch) * bcPostalSampleStep);
        Phasor lean = std::polar(1.0f, leanRate * firstMiddle);
        for (int k = 0; k < stretches; ++k, lean *= leanStep) {
            const float t = firstMiddle + float(k * stretch) * bcPostalSampleStep;
            leans[size_t(k)] = lean;
            climbs[size_t(k)] = slope * t / bcPostalSampleStep;
        }
    };
    // Summed in chunks of a few stretches, whose strengths add up: a frequency a little off
    // turns the comb's phase along the line, and would favour lines that turn it back.
    const auto strength = [&](float row) {
        float total = 0.0f;
        Phasor sum = 0.0f;
        for (int k = 0; k < stretches; ++k) {
            const float at = std::clamp(row + climbs[size_t(k)], 0.0f, float(patch.rows - 1));
            const int below = std::min(int(at), patch.rows - 2);
            const float share = at - float(below);
            sum += (coefficients[size_t(below) * size_t(stretches) + size_t(k)] * (1.0f - share) +
                    coefficients[size_t(below + 1) * size_t(stretches) + size_t(k)] * share) *
                   leans[size_t(k)];
            if ((k + 1) % chunk == 0 || k + 1 == stretches) {
                total += magnitude(sum);
                sum = 0.0f;
            }
        }
        return total;
    };
    // The strongest line at each coarse slope over every other middle row; then, near each
    // slope whose line stands out of its neighbours, all rows and fine slopes.
    struct Best {
        float strength = -1.0f;
        float slope = 0.0f;
        int row = 0;
    };
    const auto search = [&](float fromSlope, float toSlope, float slopeStep, int fromRow, int toRow, int rowStep) {
        Best best;
        for (float m = fromSlope; m <= toSlope + 0.5f * slopeStep; m += slopeStep) {
            useSlope(m);
            for (int j = std::max(fromRow, 0); j <= std::min(toRow, patch.rows - 1); j += rowStep) {
                const float value = strength(float(j));
                if (value > best.strength)
                    best = {value, m, j};
            }
        }
        return best;
    };
    // Every other row from an even one, as over the whole patch.
    const int firstMiddleRow = std::max(0, (patch.rows - middleRows) / 2) / 2 * 2;
    const int lastMiddleRow = std::min(patch.rows, firstMiddleRow + middleRows) - 1;
    std::vector<Best> coarse;
    for (float m = -steepest; m <= steepest + 0.5f * coarseStep; m += coarseStep)
        coarse.push_back(search(m, m, coarseStep, firstMiddleRow, lastMiddleRow, 2));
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
    std::vector<BcPostalLine> lines;
    for (const Best& peak : peaks) {
        const Best best =
            search(peak.slope - coarseStep, peak.slope + coarseStep, fineStep, peak.row - 2, peak.row + 2, 1);
        useSlope(best.slope - fineStep);
        const float lessSloped = strength(float(best.row));
        useSlope(best.slope + fineStep);
        const float moreSloped = strength(float(best.row));
        const float slope = best.slope + peakOffset(lessSloped, best.strength, moreSloped) * fineStep;
        // The band is a few rows wide and the comb about as strong on all of them: their
        // middle, among the rows within two pitches of the strongest line's.
        useSlope(slope);
        const int reach = int(2.0f / frequency / bcPostalSampleStep);
        float sum = 0.0f;
        float weighted = 0.0f;
        for (int j = std::max(best.row - reach, 0); j <= std::min(best.row + reach, patch.rows - 1); ++j) {
            const float value = strength(float(j));
            if (value >= 0.8f * best.strength)
                sum += value, weighted += value * float(j);
        }
        if (sum > 0.0f)
            lines.push_back({patch.across(0) + weighted / sum * bcPostalSampleStep, slope});
    }
    return lines;
}

} // namespace

BcPostalGray::BcPostalGray(const KbIImage& image) : sampler_(&image, 1) {}

float BcPostalGray::operator()(KbVector2<float> point) const {
    return float(sampler_.interpolateBilinear(point.x, point.y));
}

void BcPostalGray::operator()(std::span<const KbVector2<float>> points, std::span<float> values) const {
    sampler_.interpolateBilinear(points, values);
}

std::optional<BcPostalLine> bcFitLine(const std::vector<BcWeightedPoint>& points) {
    double w = 0, wt = 0, ws = 0, wtt = 0, wts = 0;
    for (const BcWeightedPoint& p : points) {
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
    return BcPostalLine{float((ws - slope * wt) / w), float(slope)};
}

std::optional<BcPostalBandLines> bcFindPostalBandLines(const BcPostalGray& gray, const BcPostalFrame& frame,
                                                       float halfLength, float halfHeight) {
    // The band drifts across the rows by the slope of the location's turn against the code.
    CombWork& work = combWork;
    const Patch patch = samplePatch(gray, frame, halfLength, halfHeight + 0.2f * halfLength, work.patch);
    // A patch of one grey level, as over a blank part of the image, holds no comb.
    const auto [darkest, lightest] = std::minmax_element(patch.values.begin(), patch.values.end());
    if (*darkest == *lightest)
        return std::nullopt;
    work.wholeSums.clear();
    appendSumsAtEveryTurn(patch, 0, patch.rows, work.wholeSums);
    const int middleRows = int(2.0f * halfHeight / bcPostalSampleStep);
    // Only where the sums of all rows show no comb; then for both ranges of pitches.
    work.bandSums.clear();
    for (const PitchRange pitches : {finePitches, obliquePitches}) {
        const CombSpectrum spectrum(patch, pitches, work);
        CombGuess guess = combAtAnyLeaning(patch, spectrum, work.wholeSums);
        if (guess.contrast < combContrast) {
            if (work.bandSums.empty())
                appendSumsOfRowBands(patch, middleRows, work.bandSums);
            guess = combInRowBands(patch, spectrum, work.bandSums);
        }
        if (guess.contrast >= combContrast)
            return BcPostalBandLines{guess.frequency, bandLines(patch, middleRows, guess.frequency)};
    }
    return std::nullopt;
}

float BcPostalComb::centreOf(float cycle) const {
    const float w = cycle - phase;
    return w / (frequency + bend * w);
}

std::vector<float> BcPostalComb::centres(float from, float to) const {
    // Halfway to where the perspective puts the horizon the pitch is a quarter of that at 0.
    if (bend > 0.0f)
        to = std::min(to, 0.5f / bend);
    if (bend < 0.0f)
        from = std::max(from, 0.5f / bend);
    std::vector<float> centres;
    for (float k = std::ceil(cyclesAt(from)); k <= cyclesAt(to); ++k)
        centres.push_back(centreOf(k));
    return centres;
}

std::optional<BcPostalComb> bcCombAlong(const std::vector<float>& profile, float firstAlong, const BcPostalComb& guess) {
    // Stretches whose local frequency lies this share either way of the guess's are found.
    constexpr float widestOffset = 0.4f;
    constexpr float offsetStep = 0.08f;
    const int count = int(profile.size());
    const float middle = firstAlong + 0.5f * float(count - 1) * bcPostalSampleStep;
    const float frequency = guess.frequencyAt(middle);
    if (!(frequency > 0.0f) || !(1.0f - guess.bend * middle > 0.0f))
        return std::nullopt;
    const int stretch = std::max(4, int(stretchPitches / frequency / bcPostalSampleStep));
    const auto middleOf = [&](int start) {
        return firstAlong + (float(start) + 0.5f * float(stretch - 1)) * bcPostalSampleStep;
    };
    // In the profile's second differences the slow ups and downs of the ground and the
    // code's ends, which would outdo a comb far off the guess, are damped, and blur takes
    // less off the finer end of a comb seen obliquely than in the profile itself.
    std::vector<float>& bends = combWork.bends;
    bends.resize(profile.size());
    for (size_t i = 1; i + 1 < profile.size(); ++i)
        bends[i] = profile[i - 1] - 2.0f * profile[i] + profile[i + 1];
    if (!bends.empty())
        bends.front() = bends.back() = 0.0f;

    // The frequency of each stretch, where the comb is strongest near the frequency a comb
    // gives there. In perspective the inverse square root of the frequency changes linearly
    // along the profile: a line through those of the stretches gives frequency and bend.
    const auto combNear = [&](const BcPostalComb& near) -> std::optional<BcPostalComb> {
        std::vector<BcWeightedPoint> roots;
        float strongest = 0.0f;
        for (int start = 0; start + stretch <= count; start += stretch / 2) {
            const float at = near.frequencyAt(middleOf(start));
            if (!(at > 0.0f && 1.0f - near.bend * middleOf(start) > 0.0f))
                continue;
            std::array<float, 11> strengths{};
            for (size_t n = 0; n < strengths.size(); ++n) {
                const float offset = -widestOffset + float(n) * offsetStep;
                // Phase against the stretch's own start: only the magnitude counts.
                strengths[n] = magnitude(fourierAt<false>(bends.data() + start, stretch, 0.0f, at * (1.0f + offset)));
            }
            const size_t best = size_t(std::max_element(strengths.begin(), strengths.end()) - strengths.begin());
            // A peak at the end of the range is no comb's.
            if (best == 0 || best + 1 == strengths.size())
                continue;
            const float offset = peakOffset(strengths[best - 1], strengths[best], strengths[best + 1]);
            const float found = at * (1.0f - widestOffset + (float(best) + offset) * offsetStep);
            roots.push_back({middleOf(start), 1.0f / std::sqrt(found), strengths[best]});
            strongest = std::max(strongest, strengths[best]);
        }
        std::erase_if(roots, [&](const BcWeightedPoint& p) { return p.weight < 0.4f * strongest; });
        std::optional<BcPostalLine> line = bcFitLine(roots);
        // Stretches where noise or the ground outdid the comb lie far off the line of the
        // others: a twentieth off in the root is a tenth in the frequency.
        if (line) {
            std::erase_if(roots, [&](const BcWeightedPoint& p) {
                return std::abs(p.s - (line->offset + line->slope * p.t)) > 0.05f * p.s;
            });
            line = bcFitLine(roots);
        }
        if (!line || !(line->offset > 0.0f))
            return std::nullopt;
        return BcPostalComb{1.0f / (line->offset * line->offset), -line->slope / line->offset, 0.0f};
    };
    // Where the pitch changes along the profile, the stretches far from the guess's lie
    // beyond the range looked at; around the first comb found, they do not.
    std::optional<BcPostalComb> comb = combNear(guess);
    if (comb)
        comb = combNear(*comb);
    if (!comb)
        return std::nullopt;

    // Against the comb so found, the phase drifts little from stretch to stretch: by how
    // much tells how far the comb's phase, frequency and bend are still off. Each stretch
    // against the comb's wave as it runs there, to its second order.
    std::vector<BcWeightedPoint> phases;
    std::vector<PhaseSample> samples;
    for (int pass = 0; pass < 2; ++pass) {
        phases.clear();
        float strongest = 0.0f;
        for (int start = 0; start + stretch <= count; start += stretch / 2) {
            const float t = middleOf(start);
            const float depth = 1.0f - comb->bend * t;
            if (!(depth > 0.0f))
                continue;
            const float local = comb->frequency / (depth * depth);
            const float chirp = 2.0f * comb->bend * local / depth;
            const Phasor c = fourierAt<true>(bends.data() + start, stretch,
                                             firstAlong + float(start) * bcPostalSampleStep - t, local, chirp);
            phases.push_back({t, std::arg(c) - twoPi * (comb->cyclesAt(t) - comb->phase), magnitude(c)});
            strongest = std::max(strongest, magnitude(c));
        }
        std::erase_if(phases, [&](const BcWeightedPoint& p) { return p.weight < 0.4f * strongest; });
        if (phases.size() < 2)
            return std::nullopt;
        // Unwrapped from stretch to stretch: between neighbours the phase moves far less than half a turn.
        phases.front().s = std::remainder(phases.front().s, twoPi);
        for (size_t k = 1; k < phases.size(); ++k)
            phases[k].s = phases[k - 1].s + std::remainder(phases[k].s - phases[k - 1].s, twoPi);
        // The phases leave out the comb's own phase: the fit's constant is the whole of it.
        std::array<double, 3> fit{};
        if (phases.size() >= 4) {
            samples.clear();
            for (const BcWeightedPoint& p : phases) {
                const double depth = 1.0 - double(comb->bend) * p.t;
                samples.push_back(
                    {p.s, twoPi * p.t / depth, twoPi * comb->frequency * p.t * p.t / (depth * depth), p.weight});
            }
            const std::optional<std::array<double, 3>> solved = fitPhases(samples);
            if (!solved)
                return std::nullopt;
            fit = *solved;
        } else {
            // Too few stretches to tell a bend: the phase and the frequency only.
            std::vector<BcWeightedPoint> byFrequency = phases;
            for (BcWeightedPoint& p : byFrequency)
                p.t = twoPi * p.t / (1.0f - comb->bend * p.t);
            const std::optional<BcPostalLine> line = bcFitLine(byFrequency);
            if (!line)
                return std::nullopt;
            fit = {line->offset, line->slope, 0.0};
        }
        comb->phase = float(fit[0] / twoPi);
        comb->frequency += float(fit[1]);
        comb->bend += float(fit[2]);
    }
    // The profile's fundamental is darkest, at a bar, where that of its second differences,
    // which has the opposite sign, peaks: where the cycles are whole.
    comb->phase = std::remainder(comb->phase, 1.0f);
    // The comb must hold over the stretches it was found on.
    const float centre = 0.5f * (phases.front().t + phases.back().t);
    const float atCentre = comb->frequencyAt(centre);
    if (!(atCentre >= 1.0f / obliquePitches.longest && atCentre <= 1.0f / finePitches.shortest))
        return std::nullopt;
    for (const float end : {phases.front().t, phases.back().t})
        if (!(1.0f - comb->bend * end > 0.0f && comb->frequencyAt(end) > 0.5f * atCentre &&
              comb->frequencyAt(end) < 2.0f * atCentre))
            return std::nullopt;
    return comb;
}
