#include "readers/twod/BcCodeAlignedBinarizer.h"

#include "base/KbGrayPixels.h"
#include "base/KbPixelMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A 4-state code is about eight bar widths high: this many samples across the location
// give its bars three samples or more.
constexpr float samplesAcrossLocation = 64.0f;
constexpr int maximumScale = 4;
constexpr int64_t maximumSamples = int64_t(1) << 19;
// Room across for ascenders and descenders that a location cuts short, at most.
constexpr float widestMarginAcross = 32.0f;
constexpr int outside = -1;
// Pitches are looked for up to this many samples, on this many rows spread over the area.
constexpr int longestPitch = 64;
constexpr int pitchRows = 48;
// Below this range a window holds no code, only noise; nor below this many standard
// deviations of the noise, nor below a quarter of the area's own range.
constexpr int minimumContrast = 15;
constexpr int noiseDeviationsPerWindow = 5;
constexpr int rangeShare = 4;
// The darkest and lightest few samples of the whole area are left out of its range.
constexpr int64_t rangeTailPercent = 2;

// Row-major samples, `outside` where the image ends.
struct Samples {
    std::vector<int> values;
    int columns = 0;
    int rows = 0;

    int& at(int i, int j) { return values[size_t(j) * size_t(columns) + size_t(i)]; }
    int at(int i, int j) const { return values[size_t(j) * size_t(columns) + size_t(i)]; }
};

// The bytes of a plain gray image, read without the checks a general image needs.
struct PlainGrayPixels {
    const unsigned char* bytes;
    int64_t stride;

    uint8_t operator()(int x, int y) const { return bytes[x + y * stride]; }
};

// Calls sample(pixels) with the fastest reader of the image's grey levels.
template <typename Sample>
void withGrayPixels(const KbIImage& image, const Sample& sample) {
    if (kbIsPlainGray(image))
        sample(PlainGrayPixels{image.data(), image.stride()});
    else
        sample(KbGrayPixels(image));
}

// Bilinear between pixel centres; outside the image's centres nothing.
template <typename Pixels>
int sampleAt(const Pixels& gray, int width, int height, KbVector2<float> p) {
    const float x = p.x - 0.5f;
    const float y = p.y - 0.5f;
    if (!(x >= 0.0f && y >= 0.0f && x <= float(width - 1) && y <= float(height - 1)))
        return outside;
    const int x0 = std::min(int(x), width - 1);
    const int y0 = std::min(int(y), height - 1);
    const int x1 = std::min(x0 + 1, width - 1);
    const int y1 = std::min(y0 + 1, height - 1);
    const float fx = x - float(x0);
    const float fy = y - float(y0);
    const float top = float(gray(x0, y0)) + fx * float(gray(x1, y0) - gray(x0, y0));
    const float bottom = float(gray(x0, y1)) + fx * float(gray(x1, y1) - gray(x0, y1));
    return int(top + fy * (bottom - top) + 0.5f);
}

// `count` samples from `start` on, `step` apart.
void sampleLine(const KbIImage& image, KbVector2<float> start, KbVector2<float> step, int count, int* out) {
    withGrayPixels(image, [&](const auto& gray) {
        KbVector2<float> point = start;
        for (int i = 0; i < count; ++i, point = point + step)
            out[i] = sampleAt(gray, image.width(), image.height(), point);
    });
}

// The differences between neighbouring samples along a row, 0 where one lies outside.
std::vector<int16_t> rowDifferences(const int* row, size_t size) {
    std::vector<int16_t> differences(size > 0 ? size - 1 : 0, 0);
    for (size_t i = 0; i + 1 < size; ++i)
        if (row[i] != outside && row[i + 1] != outside)
            differences[i] = int16_t(row[i + 1] - row[i]);
    return differences;
}

// The sum of the products of the differences `lag` apart. Differences fit sixteen bits and
// a lane's sum of a few thousand products thirty-two.
int64_t laggedProducts(const std::vector<int16_t>& differences, int lag) {
    const int16_t* d = differences.data();
    const int end = int(differences.size()) - lag;
    int64_t sum = 0;
    int i = 0;
#if defined(__SSE2__)
    constexpr int stretch = 8 * 4096;
    for (int stretchEnd = std::min(end, stretch) & ~7; i + 8 <= end; stretchEnd = std::min(end, i + stretch) & ~7) {
        __m128i lanes = _mm_setzero_si128();
        for (; i < stretchEnd; i += 8)
            lanes = _mm_add_epi32(lanes, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)),
                                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + lag))));
        std::array<int32_t, 4> parts{};
        _mm_storeu_si128(reinterpret_cast<__m128i*>(parts.data()), lanes);
        sum += int64_t(parts[0]) + parts[1] + parts[2] + parts[3];
    }
#endif
    for (; i < end; ++i)
        sum += int32_t(d[i]) * d[i + lag];
    return sum;
}

// The first lag past those over which neighbouring differences still agree (the edges
// themselves, smoothed by blur and resampling), from sums of products at each lag.
int pastTheEdges(const std::vector<int64_t>& repeat, int longestLag) {
    int first = 1;
    while (first <= longestLag && repeat[size_t(first)] > 0)
        ++first;
    return first;
}

// The strongest sum of products past the edges' own lags and its lag, and the first lag
// past them at which the differences repeat at least a quarter as strongly as at the
// strongest (0 when nothing repeats). `repeat` holds the sums at lags 0 to longestLag + 1.
struct Pitch {
    int64_t strongest = 0;
    int strongestLag = 0;
    int lag = 0;
};

Pitch clearestPitch(const std::vector<int64_t>& repeat, int longestLag) {
    const int first = pastTheEdges(repeat, longestLag);
    Pitch pitch;
    for (int lag = first; lag <= longestLag; ++lag)
        if (repeat[size_t(lag)] > pitch.strongest) {
            pitch.strongest = repeat[size_t(lag)];
            pitch.strongestLag = lag;
        }
    if (pitch.strongest <= 0)
        return pitch;
    for (int lag = first; lag <= longestLag; ++lag)
        if (repeat[size_t(lag)] * 4 >= pitch.strongest && repeat[size_t(lag)] >= repeat[size_t(lag - 1)] &&
            repeat[size_t(lag)] >= repeat[size_t(lag + 1)]) {
            pitch.lag = lag;
            break;
        }
    return pitch;
}

// The bar pitch in samples: past the lags over which neighbouring differences still
// agree (the edges themselves, smoothed by blur and resampling), the first lag at which
// the differences along the rows repeat at least a quarter as strongly as at the
// strongest; 0 when nothing repeats. Turned bars a pitch of three pixels apart, resampled,
// beat with the pixel grid and can repeat more weakly at one pitch than at two or three.
int barPitch(const Samples& samples, int longestLag) {
    std::vector<int64_t> repeat(size_t(longestLag) + 2, 0);
    const int rowStep = std::max(1, samples.rows / pitchRows);
    for (int j = rowStep / 2; j < samples.rows; j += rowStep) {
        const std::vector<int16_t> differences =
            rowDifferences(samples.values.data() + size_t(j) * size_t(samples.columns), size_t(samples.columns));
        for (int lag = 1; lag <= longestLag + 1; ++lag)
            repeat[size_t(lag)] += laggedProducts(differences, lag);
    }
    return clearestPitch(repeat, longestLag).lag;
}

// Each sample averaged with the samples up to `reach` rows above and below it: along
// the bars, so that noise fades and the bars keep their edges. The sums over each
// column's window slide down the rows together, row by row as the samples lie.
void smoothAlongBars(const Samples& samples, int reach, Samples& smoothed, std::vector<int>& sums,
                     std::vector<int>& counts) {
    const size_t columns = size_t(samples.columns);
    smoothed.values.assign(samples.values.size(), outside);
    smoothed.columns = samples.columns;
    smoothed.rows = samples.rows;
    sums.assign(columns, 0);
    counts.assign(columns, 0);
    const auto slide = [&](int row, int sign) {
        const int* values = samples.values.data() + size_t(row) * columns;
        for (size_t i = 0; i < columns; ++i)
            if (values[i] != outside) {
                sums[i] += sign * values[i];
                counts[i] += sign;
            }
    };
    for (int j = 0; j < std::min(samples.rows, reach); ++j)
        slide(j, 1);
    for (int j = 0; j < samples.rows; ++j) {
        if (j + reach < samples.rows)
            slide(j + reach, 1);
        if (j - reach - 1 >= 0)
            slide(j - reach - 1, -1);
        const int* values = samples.values.data() + size_t(j) * columns;
        int* out = smoothed.values.data() + size_t(j) * columns;
        for (size_t i = 0; i < columns; ++i)
            if (values[i] != outside)
                out[i] = (sums[i] + counts[i] / 2) / counts[i];
    }
}

// The range of the samples with the darkest and lightest few left out.
int robustRange(const Samples& samples) {
    std::array<int64_t, 256> histogram{};
    int64_t count = 0;
    for (const int s : samples.values)
        if (s != outside) {
            ++histogram[size_t(s)];
            ++count;
        }
    const int64_t tail = count * rangeTailPercent / 100;
    int low = 0;
    for (int64_t seen = histogram[0]; low < 255 && seen <= tail; seen += histogram[size_t(++low)]) {
    }
    int high = 255;
    for (int64_t seen = histogram[255]; high > 0 && seen <= tail; seen += histogram[size_t(--high)]) {
    }
    return high - low;
}

// The standard deviation of the noise, from differences between samples `distance` rows
// apart, far enough for independent noise; the bars run along the columns and mostly
// cancel out.
int noiseDeviation(const Samples& samples, int distance) {
    std::array<int64_t, 256> histogram{};
    int64_t count = 0;
    for (int j = 0; j + distance < samples.rows; j += distance)
        for (int i = 0; i < samples.columns; ++i) {
            const int a = samples.at(i, j);
            const int b = samples.at(i, j + distance);
            if (a != outside && b != outside) {
                ++histogram[size_t(std::abs(a - b))];
                ++count;
            }
        }
    int median = 0;
    for (int64_t seen = histogram[0]; median < 255 && 2 * seen < count; seen += histogram[size_t(++median)]) {
    }
    // The median of |a - b| is 0.95 standard deviations of one sample.
    return kbRoundToInt(1.05f * float(median));
}

// Which side of its window's midpoint a sample lies on; unknown outside the image or
// where the window holds too little contrast to tell.
enum Side : uint8_t { unknown, dark, light };

// The bounds of a window's extremes where it holds no sample.
constexpr int16_t noLow = 256;
constexpr int16_t noHigh = -1;

// The buffers of a threshold, kept between locations.
struct ThresholdWork {
    // The running extremes of every line, step by step with the lines side by side.
    std::vector<int16_t> lowForward;
    std::vector<int16_t> highForward;
    std::vector<int16_t> lowBackward;
    std::vector<int16_t> highBackward;
    std::vector<int> transposed;
    std::vector<Side> alongColumns;
    std::vector<Side> alongRows;
};

// Splits each column of a row-major block of samples at the midpoint of the darkest and
// lightest samples within a radius down it, where those differ by at least a floor. The
// extremes over each window come from running extremes within blocks of the window's
// length, forwards and backwards (van Herk, Gil and Werman): a window spans the end of one
// block and the start of the next. The columns go down the rows together, neighbouring
// columns side by side, so that one step takes many of them.
void splitColumns(std::span<const int> values, size_t columns, int rows, int radius, int floor, ThresholdWork& work,
                  std::vector<Side>& sides) {
    const int window = 2 * radius + 1;
    // Padded by the radius both ways; samples outside the image darken and lighten nothing.
    const int padded = rows + 2 * radius;
    const size_t size = size_t(padded) * columns;
    work.lowForward.resize(size);
    work.highForward.resize(size);
    work.lowBackward.resize(size);
    work.highBackward.resize(size);
    const auto row = [columns](std::vector<int16_t>& buffer, int r) { return buffer.data() + size_t(r) * columns; };
    for (int r = 0; r < padded; ++r) {
        int16_t* low = row(work.lowForward, r);
        int16_t* high = row(work.highForward, r);
        const int j = r - radius;
        if (j < 0 || j >= rows) {
            std::fill(low, low + columns, noLow);
            std::fill(high, high + columns, noHigh);
            continue;
        }
        const int* sample = values.data() + size_t(j) * columns;
        for (size_t i = 0; i < columns; ++i) {
            low[i] = sample[i] == outside ? noLow : int16_t(sample[i]);
            high[i] = sample[i] == outside ? noHigh : int16_t(sample[i]);
        }
    }
    // Each block backwards from the samples themselves, then forwards over them in place.
    for (int start = 0; start < padded; start += window) {
        const int end = std::min(start + window, padded);
        std::copy_n(row(work.lowForward, end - 1), columns, row(work.lowBackward, end - 1));
        std::copy_n(row(work.highForward, end - 1), columns, row(work.highBackward, end - 1));
        for (int r = end - 2; r >= start; --r) {
            const int16_t* lowSample = row(work.lowForward, r);
            const int16_t* highSample = row(work.highForward, r);
            const int16_t* lowAfter = row(work.lowBackward, r + 1);
            const int16_t* highAfter = row(work.highBackward, r + 1);
            int16_t* low = row(work.lowBackward, r);
            int16_t* high = row(work.highBackward, r);
            for (size_t i = 0; i < columns; ++i) {
                low[i] = std::min(lowSample[i], lowAfter[i]);
                high[i] = std::max(highSample[i], highAfter[i]);
            }
        }
        for (int r = start + 1; r < end; ++r) {
            const int16_t* lowBefore = row(work.lowForward, r - 1);
            const int16_t* highBefore = row(work.highForward, r - 1);
            int16_t* low = row(work.lowForward, r);
            int16_t* high = row(work.highForward, r);
            for (size_t i = 0; i < columns; ++i) {
                low[i] = std::min(low[i], lowBefore[i]);
                high[i] = std::max(high[i], highBefore[i]);
            }
        }
    }
    sides.resize(size_t(rows) * columns);
    for (int j = 0; j < rows; ++j) {
        // Window [j, j + 2 radius] in padded rows.
        const int* sample = values.data() + size_t(j) * columns;
        const int16_t* lowFirst = row(work.lowBackward, j);
        const int16_t* highFirst = row(work.highBackward, j);
        const int16_t* lowLast = row(work.lowForward, j + window - 1);
        const int16_t* highLast = row(work.highForward, j + window - 1);
        Side* side = sides.data() + size_t(j) * columns;
        for (size_t i = 0; i < columns; ++i) {
            const int low = std::min(lowFirst[i], lowLast[i]);
            const int high = std::max(highFirst[i], highLast[i]);
            const bool known = sample[i] != outside && high - low >= floor;
            side[i] = !known ? unknown : 2 * sample[i] < low + high ? dark : light;
        }
    }
}

// Black where a sample is dark along its row and, where its column shows contrast, along
// its column too. Along a row the lightest sample next to a code's first and last bars
// is the quiet zone, lighter than the blurred gaps between the bars, which would leave
// the ends of those bars dark further out than the others'; along its column a bar's end
// lies halfway between its own core and the light beyond it. The rows are split as the
// columns of the samples turned over.
void threshold(const Samples& samples, int rowRadius, int columnRadius, int floor, ThresholdWork& work,
               zxing::BitMatrix& out) {
    const size_t columns = size_t(samples.columns);
    const size_t rows = size_t(samples.rows);
    splitColumns(samples.values, columns, samples.rows, columnRadius, floor, work, work.alongColumns);
    work.transposed.resize(samples.values.size());
    for (size_t j = 0; j < rows; ++j)
        for (size_t i = 0; i < columns; ++i)
            work.transposed[i * rows + j] = samples.values[j * columns + i];
    splitColumns(work.transposed, rows, samples.columns, rowRadius, floor, work, work.alongRows);
    out.resize(samples.columns, samples.rows);
    out.clear();
    for (size_t j = 0; j < rows; ++j)
        for (size_t i = 0; i < columns; ++i)
            if (work.alongRows[i * rows + j] == dark && work.alongColumns[j * columns + i] != light)
                out.set(int(i), int(j));
}

// Rows that look alike: of the rows whose bars show, each matches the one where they show
// most, shifted by a few samples at most (the location's direction may be a little off),
// at least this well (a normalized correlation of the differences along the rows). Rows
// through a 4-state code's ascenders or descenders miss half its bars, which takes theirs
// down to about 0.7.
constexpr int likenessRows = 16;
constexpr int likenessShift = 4;
constexpr float sameRows = 0.9f;
// Bars show on a row whose differences reach this root mean square, and this share of
// the largest, and turn from rising to falling this many times: a single edge, as of a
// label, does not.
constexpr float rowRipple = 4.0f;
constexpr float rowRippleShare = 0.25f;
constexpr int rowTurns = 4;
// Differences of this share of a row's largest count for its turns.
constexpr int turnShare = 3;

// How often the clear differences along a row change sign.
int turnsOf(const std::vector<int16_t>& differences) {
    int largest = 0;
    for (const int d : differences)
        largest = std::max(largest, std::abs(d));
    int turns = 0;
    int last = 0;
    for (const int d : differences) {
        if (turnShare * std::abs(d) < largest || d == 0)
            continue;
        turns += last != 0 && (d > 0) != (last > 0);
        last = d;
    }
    return turns;
}

// The correlation of two rows of differences, the second shifted by `shift` samples.
float rowCorrelation(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int shift) {
    int64_t ab = 0, aa = 0, bb = 0;
    const int size = int(a.size());
    for (int i = std::max(0, -shift); i < size && i + shift < size; ++i) {
        const int64_t x = a[size_t(i)];
        const int64_t y = b[size_t(i + shift)];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return aa > 0 && bb > 0 ? float(double(ab) / std::sqrt(double(aa) * double(bb))) : 0.0f;
}

// Whether the second row, shifted by up to `widest` samples either way, correlates with
// the first at least `enough`. The shifts nearest none come first: rows along a code
// match there, and one match settles it.
bool matchesWithinShift(const std::vector<int16_t>& a, const std::vector<int16_t>& b, int widest, float enough) {
    for (int distance = 0; distance <= widest; ++distance)
        if (rowCorrelation(a, b, distance) >= enough || (distance > 0 && rowCorrelation(a, b, -distance) >= enough))
            return true;
    return false;
}

// Rows across a location looked at for bars repeating at one pitch, at most, and how
// strongly the differences along one of them must repeat at a pitch against their own
// energy (a normalized autocorrelation). Rows along a 4-state code repeat at 0.6 to 0.95,
// and at 0.45 where the code is seen obliquely and its pitch changes along it; the rows of
// stacked codes, of bars of many widths, repeat at 0.2 to 0.5, most of them below 0.4.
constexpr int repeatRows = 24;
constexpr float barsRepeatAtLeast = 0.4f;
// The widest bar pitch looked for, in pixels: a 4-state code of wider bars would not fit
// a frame.
constexpr int widestRepeatPitch = 32;
// How far above and below a row that repeats its bars they are looked for again, in
// pitches, and how well the rows there must match it (the correlation of the differences
// along them, shifted by up to a pixel). Rows of a 4-state code match at 0.15 to 1, most
// of them above 0.6; rows of a matrix code's modules, as large as a code's pitch, do not.
constexpr float combDepth = 0.4f;
constexpr float combAlikeAtLeast = 0.1f;

// How strongly the differences along a row repeat at their clearest pitch up to
// `longestLag` samples, against the differences themselves, and that pitch.
struct Repetition {
    float strength = 0.0f;
    int lag = 0;
};

Repetition repetition(const std::vector<int16_t>& differences, int longestLag) {
    const int64_t energy = laggedProducts(differences, 0);
    if (energy <= 0)
        return {};
    std::vector<int64_t> repeat(size_t(longestLag) + 2, 0);
    for (int lag = 1; lag <= longestLag + 1; ++lag)
        repeat[size_t(lag)] = laggedProducts(differences, lag);
    const Pitch pitch = clearestPitch(repeat, longestLag);
    return {float(double(pitch.strongest) / double(energy)), pitch.strongestLag};
}

} // namespace

struct BcCodeAlignedBinarizer::Work {
    Samples samples;
    Samples smoothed;
    std::vector<int> sums;
    std::vector<int> counts;
    ThresholdWork threshold;
};

BcCodeAlignedBinarizer::BcCodeAlignedBinarizer() : work_(std::make_unique<Work>()) {}

BcCodeAlignedBinarizer::~BcCodeAlignedBinarizer() = default;

bool BcCodeAlignedBinarizer::barsRunTheWholeHeight(const KbIImage& image, int columns, int rows) const {
    std::vector<std::vector<int16_t>> lines;
    std::vector<float> ripples;
    // One sample a pixel along the row: the bars of codes this large span several.
    std::vector<int> line(size_t((columns + scale_ - 1) / scale_));
    for (int k = 0; k < likenessRows; ++k) {
        sampleLine(image, imagePoint({0.0f, (float(k) + 0.5f) * float(rows) / float(likenessRows)}), along_,
                   int(line.size()), line.data());
        lines.push_back(rowDifferences(line.data(), line.size()));
        int64_t energy = 0;
        for (const int d : lines.back())
            energy += int64_t(d) * d;
        const bool bars = !lines.back().empty() && turnsOf(lines.back()) >= rowTurns;
        ripples.push_back(bars ? float(std::sqrt(double(energy) / double(lines.back().size()))) : 0.0f);
    }
    const size_t reference = size_t(std::max_element(ripples.begin(), ripples.end()) - ripples.begin());
    const float enough = std::max(rowRipple, rowRippleShare * ripples[reference]);
    int alike = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k == reference || ripples[k] < enough)
            continue;
        if (!matchesWithinShift(lines[reference], lines[k], likenessShift, sameRows))
            return false;
        ++alike;
    }
    // The bars must show on more than a row or two to tell.
    return alike >= 2;
}

bool BcCodeAlignedBinarizer::barsRepeat(const KbIImage& image, int columns, float firstRow, float rows,
                                        int longestPitch) const {
    // Two samples a pixel at least: bars two pixels apart, turned, still show.
    const int perPixel = std::max(scale_, 2);
    const KbVector2<float> step = along_ * (1.0f / float(perPixel));
    const int count = columns * perPixel / scale_;
    const int lines = std::clamp(int(rows) / scale_, 1, repeatRows);
    const int longestLag = std::min(longestPitch / scale_, widestRepeatPitch) * perPixel;
    std::vector<int> line(static_cast<size_t>(count));
    const auto differencesAt = [&](float row) {
        sampleLine(image, imagePoint({0.0f, row}), step, count, line.data());
        return rowDifferences(line.data(), line.size());
    };
    for (int k = 0; k < lines; ++k) {
        const float row = firstRow + (float(k) + 0.5f) * rows / float(lines);
        const std::vector<int16_t> differences = differencesAt(row);
        const Repetition repeated = repetition(differences, longestLag);
        if (repeated.strength < barsRepeatAtLeast)
            continue;
        // A 4-state code's bars run on across its rows: the same comb shows a little
        // above and below, where a row of a matrix code's modules has other modules.
        const float offset = combDepth * float(repeated.lag) * float(scale_) / float(perPixel);
        const auto alike = [&](float side) {
            return matchesWithinShift(differences, differencesAt(side), perPixel, combAlikeAtLeast);
        };
        if (alike(row - offset) && alike(row + offset))
            return true;
    }
    return false;
}

bool BcCodeAlignedBinarizer::binarize(const KbIImage& image, const BcBarcodeLocation& location, zxing::BitMatrix& out) {
    out.resize(0, 0);
    const KbVector2<float> direction = location.getDirection();
    const float length = float(location.getLength());
    const float height = float(location.getHeight());
    if (kbSquaredLength(direction) == 0.0f || height < 1.0f || image.width() < 2 || image.height() < 2)
        return false;

    const float marginAlong = 0.1f * length + 4.0f;
    const float marginAcross = std::min(0.5f * height, widestMarginAcross) + 4.0f;
    along_ = direction;
    across_ = {-direction.y, direction.x};
    const KbVector2<int> start = location.getStartPoint();
    origin_ = KbVector2<float>{float(start.x), float(start.y)} - along_ * marginAlong -
              across_ * (0.5f * height + marginAcross);
    const float width = length + 2.0f * marginAlong;
    const float depth = height + 2.0f * marginAcross;
    scale_ = std::clamp(int(std::ceil(samplesAcrossLocation / height)), 1, maximumScale);
    while (scale_ > 1 && int64_t(width * float(scale_)) * int64_t(depth * float(scale_)) > maximumSamples)
        --scale_;
    const int columns = int(std::ceil(width * float(scale_)));
    const int rows = int(std::ceil(depth * float(scale_)));
    const int longestLag = std::min(longestPitch, int(height) * scale_);
    if (int64_t(columns) * rows > maximumSamples || barsRunTheWholeHeight(image, columns, rows) ||
        !barsRepeat(image, columns, marginAcross * float(scale_), height * float(scale_), longestLag))
        return false;
    Samples& samples = work_->samples;
    samples.columns = columns;
    samples.rows = rows;
    if (!sampleCode(image, columns, rows, samples.values))
        return false;

    // The row window reaches just over half a pitch either way: centred on the gap
    // between two bars it takes in their cores, so that the gap, lighter than both, stays
    // white however grey the blur has left it. Without a pitch, a quarter of the height.
    const int pitch = barPitch(samples, longestLag);
    const int rowRadius = pitch > 0 ? std::max(2, (3 * pitch + 4) / 5)
                                    : std::max(2 * scale_, kbRoundToInt(height * float(scale_) / 4.0f));
    const int columnRadius = std::max(2, pitch > 0 ? pitch : rowRadius);
    // A third of a pitch either way along the bars keeps the shortest of them, a pitch
    // high, at full darkness in the middle.
    const int reach = pitch / 3;
    if (reach > 0) {
        smoothAlongBars(samples, reach, work_->smoothed, work_->sums, work_->counts);
        std::swap(samples, work_->smoothed);
    }
    const int floor = std::max({minimumContrast, robustRange(samples) / rangeShare,
                                noiseDeviationsPerWindow * noiseDeviation(samples, std::max(scale_, 2 * reach + 1))});
    threshold(samples, rowRadius, columnRadius, floor, work_->threshold, out);
    matrixLocation_ = BcBarcodeLocation(std::vector<KbVector2<int>>{{0, 0}, {columns - 1, 0}, {columns - 1, rows - 1},
                                                                    {0, rows - 1}});
    matrixLocation_.setKind(BcBarcodeLocation::kKind1d);
    return true;
}

bool BcCodeAlignedBinarizer::sampleCode(const KbIImage& image, int columns, int rows,
                                        std::vector<int>& samples) const {
    const KbVector2<float> step = along_ * (1.0f / float(scale_));
    samples.resize(size_t(columns) * size_t(rows));
    for (int j = 0; j < rows; ++j)
        sampleLine(image, imagePoint({0.0f, float(j)}), step, columns, samples.data() + size_t(j) * size_t(columns));
    return std::any_of(samples.begin(), samples.end(), [](int s) { return s != outside; });
}

KbVector2<float> BcCodeAlignedBinarizer::imagePoint(KbVector2<float> matrixPoint) const {
    const float step = 1.0f / float(scale_);
    return origin_ + along_ * ((matrixPoint.x + 0.5f) * step) + across_ * ((matrixPoint.y + 0.5f) * step);
}
