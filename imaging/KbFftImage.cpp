/*
 * Moves gray images to and from the frequency domain through dlib and picks two strong, nearly
 * perpendicular periodic patterns out of a spectrum. The forward path clips a region, scales and
 * pads it, transforms it and optionally reorders the result; the flag stored with the spectrum
 * lets the inverse path undo that order. The pattern search takes a centred spectrum, keeps the
 * magnitudes within a band of periods, ranks each frequency together with its mirror, and scores
 * pairs of the four strongest by angle and length.
 */
#include "imaging/KbFftImage.h"

#include "base/KbGrayPixels.h"

#include <dlib/matrix.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using ComplexMatrix = dlib::matrix<std::complex<float>>;

// Rounds up to a power of two: 5 has a binary logarithm of about 2.32, raised to 3, which gives 8,
// while 4 stays 4.
long paddedSide(int length) {
    return length <= 1 ? 1 : 1L << static_cast<int>(std::ceil(std::log2(static_cast<float>(length))));
}

// Element (j, k) of a centred spectrum is element (j + rows/2, k + columns/2) of
// the plain one, both modulo the sides; for even sides the swap undoes itself.
long shifted(long index, long side, bool centre) { return centre ? (index + side / 2) % side : index; }

// A region from x = -3 with width 10 becomes x = 0 with width 7. Where the region misses the image
// the side becomes 0 rather than negative, which callers use as the test for empty.
KbRectangle<int> clipped(const KbRectangle<int>& region, const KbIImage& image) {
    const int left = std::max(0, region.x), top = std::max(0, region.y);
    const int right = std::min(image.width(), region.x + region.width);
    const int bottom = std::min(image.height(), region.y + region.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// A frequency and its reflection through the centre of the spectrum. Their difference is twice the
// vector from the centre to the point, so code that needs the true distance halves its length.
struct Candidate {
    KbVector2<float> point;
    KbVector2<float> mirror;
    float magnitude;
    KbVector2<float> offset() const { return point - mirror; }
};

float lengthOf(KbVector2<float> v) { return std::sqrt(kbSquaredLength(v)); }

}  // namespace

void kbFftImage(const KbIImage& image, bool centre, KbImageSpectrum& spectrum) {
    kbFftImageRegion(image, centre, {0, 0, image.width(), image.height()}, spectrum);
}

void kbFftImageRegion(const KbIImage& image, bool centre, const KbRectangle<int>& region, KbImageSpectrum& spectrum) {
    const KbRectangle<int> area = clipped(region, image);
    spectrum.centred = centre;
    if (area.width == 0 || area.height == 0) {
        spectrum.spectrum = {};
        return;
    }
    const long rows = paddedSide(area.height), columns = paddedSide(area.width);
    ComplexMatrix samples(rows, columns);
    // Elements beyond the clipped region keep this zero and form the padding.
    samples = std::complex<float>(0.0f, 0.0f);
    const KbGrayPixels pixels(image);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            samples(y, x) = {static_cast<float>(pixels(area.x + x, area.y + y)) / 255.0f, 0.0f};
    const ComplexMatrix transform = dlib::fft(samples);

    KbMatrix<std::complex<float>>& out = spectrum.spectrum;
    // A spectrum that already has the right size keeps its storage, so repeated calls for equal
    // sizes can reuse one object.
    if (out.rows() != static_cast<size_t>(rows) || out.cols() != static_cast<size_t>(columns))
        out = KbMatrix<std::complex<float>>(static_cast<size_t>(rows), static_cast<size_t>(columns));
    for (long j = 0; j < rows; ++j)
        for (long k = 0; k < columns; ++k)
            out(static_cast<size_t>(j), static_cast<size_t>(k)) =
                transform(shifted(j, rows, centre), shifted(k, columns, centre));
}

void kbInverseFftToImage(const KbImageSpectrum& spectrum, KbImageGray8U& image) {
    const long rows = static_cast<long>(spectrum.spectrum.rows());
    const long columns = static_cast<long>(spectrum.spectrum.cols());
    ComplexMatrix samples(rows, columns);
    for (long j = 0; j < rows; ++j)
        for (long k = 0; k < columns; ++k)
            samples(j, k) = spectrum.spectrum(static_cast<size_t>(shifted(j, rows, spectrum.centred)),
                                              static_cast<size_t>(shifted(k, columns, spectrum.centred)));
    // An empty spectrum bypasses the inverse transform and ends as an empty image.
    const ComplexMatrix restored = rows * columns == 0 ? samples : ComplexMatrix(dlib::ifft(samples));
    if (image.width() != columns || image.height() != rows)
        image = KbImageGray8U(static_cast<int>(columns), static_cast<int>(rows));
    for (long j = 0; j < rows; ++j)
        for (long k = 0; k < columns; ++k) {
            // The clamp must come before the cast, because converting a float outside the range of
            // uint8_t is undefined.
            const float value = std::clamp(std::round(restored(j, k).real() * 255.0f), 0.0f, 255.0f);
            image.setPixel(static_cast<int>(k), static_cast<int>(j), static_cast<uint8_t>(value));
        }
}

KbDominantFrequencies kbFindDominantFrequencies(KbDominantFrequencyParameters& parameters, const KbIImage& image,
                                                const KbRectangle<int>& region) {
    KbImageSpectrum spectrum;
    kbFftImageRegion(image, true, clipped(region, image), spectrum);
    const KbMatrix<std::complex<float>>& s = spectrum.spectrum;
    const long side = static_cast<long>(s.rows());
    // Side 4 is the smallest that fills the four places of the pair search: rows 1 and 2 by
    // columns 1 to 3, less the centre, give five candidates.
    if (side < 4 || s.cols() != s.rows())
        return {};
    const long centre = side / 2;
    const float l = static_cast<float>(side);
    // The limited periods are written back into the caller's parameters. A maximum period of 0
    // lets no frequency into the band.
    parameters.minPeriod = std::max(parameters.minPeriod, 0.0f);
    parameters.maxPeriod = std::min(parameters.maxPeriod, l);

    // Magnitudes inside the band of periods, 0 outside.
    std::vector<float> magnitudes(static_cast<size_t>(side * side), 0.0f);
    const auto magnitude = [&](long row, long column) -> float& {
        return magnitudes[static_cast<size_t>(row * side + column)];
    };
    for (long row = 0; row < side; ++row)
        for (long column = 0; column < side; ++column) {
            const float d = std::hypot(static_cast<float>(column - centre), static_cast<float>(row - centre));
            // The period at distance d is side / d; multiplying avoids a division at the centre
            // and excludes it, as 0 is below the side. With side 64 and periods 4 to 16, distances
            // 4 to 16 pass.
            if (d * parameters.maxPeriod >= l && d * parameters.minPeriod <= l)
                magnitude(row, column) = std::abs(s(static_cast<size_t>(row), static_cast<size_t>(column)));
        }

    // Each frequency with its mirror through the centre: the upper half holds one of each.
    std::vector<Candidate> candidates;
    // Row 0 and column 0 are left out because their mirrors would have the index side, one past
    // the end.
    for (long i = 1; i <= centre; ++i)
        for (long j = 1; j < side; ++j) {
            // The centre is its own mirror, and its offset of zero length would cause a division
            // by zero in the cosine below.
            if (i == centre && j == centre)
                continue;
            candidates.push_back({{static_cast<float>(j), static_cast<float>(i)},
                                  {static_cast<float>(side - j), static_cast<float>(side - i)},
                                  magnitude(i, j) + magnitude(side - i, side - j)});
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.magnitude > b.magnitude; });

    constexpr float kDegree = 0.0174533f;
    // This equals the sine of the tolerance: 10 degrees gives about 0.174, the largest cosine two
    // directions may have and still count as perpendicular.
    const float tolerance = std::fabs(std::cos((parameters.angleTolerance + 90.0f) * kDegree));
    struct Pair {
        int first, second;
        float angleTerm, cost;
    };
    std::vector<Pair> pairs;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const KbVector2<float> u = candidates[static_cast<size_t>(a)].offset();
            const KbVector2<float> v = candidates[static_cast<size_t>(b)].offset();
            const float cosine = std::fabs(kbDot(u, v)) / (lengthOf(u) * lengthOf(v));
            // A pair outside the tolerance gets the worst term, 1, however near it came, which
            // also makes it recognisable after sorting.
            const float angleTerm = cosine > tolerance ? 1.0f : cosine;
            const float ratio = std::min(lengthOf(u), lengthOf(v)) / std::max(lengthOf(u), lengthOf(v));
            // Lengths 10 and 20 have the ratio 0.5, so a weight of 0.4 adds 0.2 to the cost; equal
            // lengths add nothing.
            const float lengthTerm = parameters.penaltyWeight > 0.0f ? (1.0f - ratio) * parameters.penaltyWeight : 0.0f;
            pairs.push_back({a, b, angleTerm, angleTerm + lengthTerm});
        }
    // On equal costs the stable sort keeps the pairing order, so the pair with the stronger first
    // candidate wins.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.cost < b.cost; });
    if (pairs.front().angleTerm > tolerance)
        return {};

    KbDominantFrequencies result;
    const auto describe = [&](const Candidate& c, KbVector2<float>& direction, float& period, float& strength,
                              float& phase) {
        const KbVector2<float> v = c.offset();
        direction = v * (1.0f / lengthOf(v));
        // Halving the offset gives the distance from the centre: with side 64 and an offset of
        // length 16, the distance is 8 and the period 8 pixels.
        period = l / (lengthOf(v) / 2.0f);
        strength = 2.0f * c.magnitude;
        const std::complex<float> value = s(static_cast<size_t>(std::lround(c.point.y)), static_cast<size_t>(std::lround(c.point.x)));
        // Turns the angle of the coefficient into a share of the period: a quarter turn at period
        // 8 gives -2 pixels.
        phase = static_cast<float>(-(static_cast<double>(period) * std::atan2(value.imag(), value.real()) /
                                     6.283185307179586));
    };
    describe(candidates[static_cast<size_t>(pairs.front().first)], result.direction1, result.period1, result.strength1,
             result.phase1);
    describe(candidates[static_cast<size_t>(pairs.front().second)], result.direction2, result.period2,
             result.strength2, result.phase2);
    result.valid = true;
    return result;
}
