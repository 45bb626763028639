#include "localization/BcBarBandFitter.h"

#include "base/KbIImage.h"
#include "base/KbPercentile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Point = KbVector2<float>;

// How far across the chain's centre line its band is looked for, in pixels.
constexpr float bandReach = 10.0f;
// How far beyond the chain's ends the window reaches, in pixels.
constexpr float windowMargin = 16.0f;
// A window shorter than this holds no code.
constexpr float minimumWindowLength = 24.0f;
// Refits of the band: each centres the window on the band the last one found. A window
// reaches only windowMargin beyond the last ends, so a chain found on a piece of a code
// grows by that much a fit: while it still grows, it is fitted again, up to the most.
constexpr int refits = 3;
constexpr int mostRefits = 8;
constexpr float growth = 2.0f;
// Pixels whose ripple exceeds this many times the window's median belong to the band;
// the median lies on the background beside it.
constexpr float bandOverMedian = 1.5f;
// Rows across the band whose ripple reaches this share of the peak above that beside
// it belong to the band: ascenders and descenders are about half of the bars.
constexpr float bandLevel = 0.25f;
constexpr float minimumHeight = 8.0f;
// Along the band, a stretch this long without ripple ends it: the gaps of a code are
// one pixel.
constexpr float endingGap = 6.0f;
// Share of the band's typical ripple along it that still counts as code.
constexpr float rippleShare = 0.25f;
// Bins of a pixel along the band are averaged with this many either side.
constexpr int profileSmoothing = 2;
// A band as long and thin as a code.
constexpr float minimumLength = 40.0f;
constexpr float minimumElongation = 5.0f;

// The nearest whole number, halves away from zero as lround gives it, without a call for
// every sample: the difference from the part toward zero is exact for any float.
int nearest(float value) {
    const int whole = int(value);
    const float rest = value - float(whole);
    return rest >= 0.5f ? whole + 1 : rest <= -0.5f ? whole - 1 : whole;
}

// The height of the band: where the ripple across it stands out from that beside it
// by a quarter of its peak.
float bandHeight(const BcBarChain& chain, const std::vector<BcBarBandFitter::Sample>& samples) {
    const Point across{-chain.along.y, chain.along.x};
    const int bins = 2 * int(bandReach) + 1;
    std::vector<float> sums(size_t(bins), 0.0f);
    std::vector<int> counts(size_t(bins), 0);
    for (const BcBarBandFitter::Sample& s : samples) {
        const int bin = nearest(kbDot(Point{s.x, s.y} - chain.centre, across) + bandReach);
        if (bin >= 0 && bin < bins) {
            sums[size_t(bin)] += s.ripple;
            ++counts[size_t(bin)];
        }
    }
    std::vector<float> profile(size_t(bins), 0.0f);
    for (size_t i = 0; i < profile.size(); ++i)
        profile[i] = counts[i] > 0 ? sums[i] / float(counts[i]) : 0.0f;
    const float beside = std::min(profile.front() + profile[1], profile.back() + profile[size_t(bins) - 2]) * 0.5f;
    const float peak = *std::max_element(profile.begin(), profile.end());
    const float level = beside + bandLevel * (peak - beside);
    int first = bins, last = -1;
    for (int i = 0; i < bins; ++i)
        if (profile[size_t(i)] > level) {
            first = std::min(first, i);
            last = i;
        }
    return last >= first ? float(last - first + 1) : minimumHeight;
}

} // namespace

BcBarBandFitter::BcBarBandFitter(const KbIImage& image, const KbRectangle<int>& area)
    : image_(image), gray_(image), plain_(kbIsPlainGray(image)) {
    // The ripple reads pixels up to two away.
    left_ = std::max(area.x, 3);
    top_ = std::max(area.y, 3);
    right_ = std::min(area.x + area.width, image.width() - 3);
    bottom_ = std::min(area.y + area.height, image.height() - 3);
}

std::optional<BcBarChain> BcBarBandFitter::fit(BcBarChain chain) const {
    // One block each for the windows and their ripples, however often the band is refitted.
    std::vector<Sample> samples;
    std::vector<float> ripples;
    std::vector<unsigned char> copy;
    float lastLength = 0.0f;
    for (int refit = 0; refit < refits || (refit < mostRefits && chain.length > lastLength + growth); ++refit) {
        lastLength = chain.length;
        window(chain, samples, copy);
        if (samples.size() < size_t(minimumWindowLength * bandReach))
            return std::nullopt;
        ripples.clear();
        for (const Sample& s : samples)
            ripples.push_back(s.ripple);
        const float floor = bandOverMedian * kbPartialPercentile(ripples, 50);
        double weight = 0, mx = 0, my = 0;
        for (const Sample& s : samples)
            if (s.ripple > floor) {
                const double w = s.ripple - floor;
                weight += w;
                mx += w * s.x;
                my += w * s.y;
            }
        if (weight <= 0)
            return std::nullopt;
        mx /= weight;
        my /= weight;
        double xx = 0, yy = 0, xy = 0;
        for (const Sample& s : samples)
            if (s.ripple > floor) {
                const double w = s.ripple - floor;
                xx += w * (s.x - mx) * (s.x - mx);
                yy += w * (s.y - my) * (s.y - my);
                xy += w * (s.x - mx) * (s.y - my);
            }
        const float angle = 0.5f * float(std::atan2(2 * xy, xx - yy));
        Point along{std::cos(angle), std::sin(angle)};
        if (kbDot(along, chain.along) < 0.0f)
            along = along * -1.0f;
        const Point centre{float(mx), float(my)};
        // Keep the chain's extent along; the centre moves only across.
        chain.centre = centre + along * kbDot(chain.centre - centre, along);
        chain.along = along;
        chain.height = bandHeight(chain, samples);
        // The ends centre the next window on the band.
        const std::optional<BcBarChain> ended = withEnds(chain, samples);
        if (!ended)
            return std::nullopt;
        chain = *ended;
    }
    return chain;
}

// The squared second difference along the chain, smoothed along its bars (1 2 1), at
// every pixel of the window: the ripple of bars standing across the chain, with little of
// the noise's. Its nine samples between pixels lie at the same offsets from every pixel,
// so their bilinear weights are summed once per window into one small kernel, whose taps
// lie at fixed offsets in rows `stride` bytes apart.
BcBarBandFitter::RippleKernel BcBarBandFitter::rippleKernel(Point along, std::ptrdiff_t stride) {
    const Point across{-along.y, along.x};
    std::array<float, kRippleKernelSide * kRippleKernelSide> weights{};
    for (const int j : {-1, 0, 1})
        for (const int i : {-1, 0, 1}) {
            const float coefficient = (j == 0 ? 2.0f : 1.0f) * (i == 0 ? 2.0f : -1.0f);
            const Point offset = across * float(j) + along * float(i);
            const float fx0 = std::floor(offset.x);
            const float fy0 = std::floor(offset.y);
            const float fx = offset.x - fx0;
            const float fy = offset.y - fy0;
            const int x0 = int(fx0) + kRippleReach;
            const int y0 = int(fy0) + kRippleReach;
            const auto add = [&](int x, int y, float weight) {
                weights[size_t(y * kRippleKernelSide + x)] += coefficient * weight;
            };
            add(x0, y0, (1.0f - fx) * (1.0f - fy));
            add(x0 + 1, y0, fx * (1.0f - fy));
            add(x0, y0 + 1, (1.0f - fx) * fy);
            add(x0 + 1, y0 + 1, fx * fy);
        }
    RippleKernel kernel;
    for (int y = 0; y < kRippleKernelSide; ++y)
        for (int x = 0; x < kRippleKernelSide; ++x)
            if (const float weight = weights[size_t(y * kRippleKernelSide + x)]; weight != 0.0f)
                kernel.push_back({(y - kRippleReach) * stride + (x - kRippleReach), weight});
    return kernel;
}

float BcBarBandFitter::rippleAt(const unsigned char* pixel, const RippleKernel& kernel) {
    float d = 0.0f;
    for (const RippleTap& tap : kernel)
        d += tap.weight * float(pixel[tap.offset]);
    return d * d;
}

BcBarBandFitter::GrayRows BcBarBandFitter::rows(int y0, int y1, std::vector<unsigned char>& copy) const {
    if (plain_)
        return {kbGrayRow(image_, y0), y0, std::ptrdiff_t(image_.stride())};
    const auto width = std::ptrdiff_t(image_.width());
    copy.resize(size_t(width * (y1 - y0)));
    for (int y = y0; y < y1; ++y)
        gray_.copyRow(y, copy.data() + (y - y0) * width);
    return {copy.data(), y0, width};
}

// The pixels within bandReach of the chain's centre line and a block beyond its ends.
void BcBarBandFitter::window(const BcBarChain& chain, std::vector<Sample>& samples,
                             std::vector<unsigned char>& copy) const {
    const Point across{-chain.along.y, chain.along.x};
    const float halfLength = 0.5f * chain.length + windowMargin;
    const float reachX = std::fabs(chain.along.x) * halfLength + std::fabs(across.x) * bandReach;
    const float reachY = std::fabs(chain.along.y) * halfLength + std::fabs(across.y) * bandReach;
    const int x0 = std::max(left_, int(std::floor(chain.centre.x - reachX)));
    const int x1 = std::min(right_, int(std::ceil(chain.centre.x + reachX)));
    const int y0 = std::max(top_, int(std::floor(chain.centre.y - reachY)));
    const int y1 = std::min(bottom_, int(std::ceil(chain.centre.y + reachY)));
    samples.clear();
    if (x0 >= x1 || y0 >= y1)
        return;
    // About as many as the pixels of the rectangle, or of the area around it: grown at
    // once rather than doubling.
    const double rectangle = (2.0 * halfLength + 2.0) * (2.0 * bandReach + 2.0);
    samples.reserve(size_t(std::min(rectangle, double(x1 - x0) * double(y1 - y0))));
    const GrayRows gray = rows(y0 - kRippleReach, y1 + kRippleReach, copy);
    const RippleKernel kernel = rippleKernel(chain.along, gray.stride);
    for (int y = y0; y < y1; ++y) {
        const size_t rowStart = samples.size();
        for (int x = x0; x < x1; ++x) {
            const Point offset = Point{float(x), float(y)} - chain.centre;
            const float a = kbDot(offset, chain.along);
            const float c = kbDot(offset, across);
            if (std::fabs(a) <= halfLength && std::fabs(c) <= bandReach)
                samples.push_back({a, c, float(x), float(y), 0.0f});
        }
        addRipples(gray.at(0, y), kernel, samples.data() + rowStart, samples.size() - rowStart);
    }
}

// The ripples of `count` samples of one row, whose pixels start at `rowPixels`.
void BcBarBandFitter::addRipples(const unsigned char* rowPixels, const RippleKernel& kernel, Sample* row,
                                 size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels side by side at a time, each lane summing its taps in the order
    // rippleAt does.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count && row[i + 3].x == row[i].x + 3.0f; i += 4) {
        const unsigned char* pixel = rowPixels + int(row[i].x);
        __m128 d = _mm_setzero_ps();
        for (const RippleTap& tap : kernel) {
            int32_t four = 0;
            std::memcpy(&four, pixel + tap.offset, sizeof four);
            const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
            const __m128 pixels = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
            d = _mm_add_ps(d, _mm_mul_ps(_mm_set1_ps(tap.weight), pixels));
        }
        std::array<float, 4> ripples{};
        _mm_storeu_ps(ripples.data(), _mm_mul_ps(d, d));
        for (size_t k = 0; k < 4; ++k)
            row[i + k].ripple = ripples[k];
    }
#endif
    for (; i < count; ++i)
        row[i].ripple = rippleAt(rowPixels + int(row[i].x), kernel);
}

// The chain cut to where the ripple of its band, above that beside it, runs without a
// long gap, from the middle out; nothing where that is too short for a code.
std::optional<BcBarChain> BcBarBandFitter::withEnds(BcBarChain chain, const std::vector<Sample>& samples) const {
    const float halfLength = 0.5f * chain.length + windowMargin;
    const int bins = int(2.0f * halfLength) + 1;
    std::vector<float> band(size_t(bins), 0.0f), beside(size_t(bins), 0.0f);
    std::vector<int> inBand(size_t(bins), 0), inBeside(size_t(bins), 0);
    const Point across{-chain.along.y, chain.along.x};
    for (const Sample& s : samples) {
        const Point offset = Point{s.x, s.y} - chain.centre;
        const float c = std::fabs(kbDot(offset, across));
        const int bin = nearest(kbDot(offset, chain.along) + halfLength);
        if (bin < 0 || bin >= bins)
            continue;
        if (c <= 0.5f * chain.height) {
            band[size_t(bin)] += s.ripple;
            ++inBand[size_t(bin)];
        } else if (c >= 0.5f * chain.height + 1.0f) {
            beside[size_t(bin)] += s.ripple;
            ++inBeside[size_t(bin)];
        }
    }
    std::vector<float> profile(size_t(bins), 0.0f);
    for (int i = 0; i < bins; ++i) {
        float b = 0, o = 0;
        int nb = 0, no = 0;
        for (int k = std::max(0, i - profileSmoothing); k <= std::min(bins - 1, i + profileSmoothing); ++k) {
            b += band[size_t(k)];
            nb += inBand[size_t(k)];
            o += beside[size_t(k)];
            no += inBeside[size_t(k)];
        }
        if (nb > 0 && no > 0)
            profile[size_t(i)] = b / float(nb) - o / float(no);
    }
    const float threshold = rippleShare * kbPercentile(profile, 75);
    if (threshold <= 0.0f)
        return std::nullopt;
    const int middle = bins / 2;
    const auto walk = [&](int step) {
        int last = middle;
        for (int i = middle; i >= 0 && i < bins && float(std::abs(i - last)) <= endingGap; i += step)
            if (profile[size_t(i)] > threshold)
                last = i;
        return float(last - middle);
    };
    const float from = walk(-1) - 1.0f;
    const float to = walk(1) + 1.0f;
    const float length = to - from;
    if (length < minimumLength || length < minimumElongation * chain.height)
        return std::nullopt;
    chain.centre = chain.centre + chain.along * (0.5f * (from + to));
    chain.length = length;
    return chain;
}