#include "readers/sharp1d/BcBinarizeWaveformDeblurred.h"

#include "base/KbNumeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

// Below this blur (in samples) the threshold binarizers keep every element.
constexpr float kSharpSigma = 1.2f;
// Beyond this the profile is no code's, or one too blurred to take back.
constexpr float kMostSigma = 6.0f;
// Less contrast between light and dark is no code's.
constexpr int kMinContrast = 16;
// Edges across half the contrast, each as gradual as a blur makes it, that a profile needs to
// be taken for a code's: the wide elements of a code out of focus give more however its narrow
// ones blur, shading under grain gives fewer.
constexpr int kMinBlurredEdges = 10;
// Steps of the deblurring: enough to bring back the one-module elements, few enough
// that noise does not grow into elements of its own.
constexpr int kSteps = 5;

struct Levels {
    int dark;
    int light;
};

// The dark level of the darkest bars and the light level of quiet zones and wide
// spaces: the values of the 1st and 95th percentile, so that a few noisy samples
// do not set them.
Levels levelsOf(const Waveform<unsigned char>& v, Levels extremes) {
    // Counted up from the lowest sample and down from the highest, the bins between are
    // read only as far as the two ranks: most profiles cover a part of the grey levels.
    std::array<std::size_t, 256> counts{};
    for (const unsigned char x : v)
        ++counts[x];
    const std::size_t n = v.size();
    Levels levels = extremes;
    for (std::size_t below = counts[static_cast<std::size_t>(extremes.dark)]; below <= n / 100;)
        below += counts[static_cast<std::size_t>(++levels.dark)];
    for (std::size_t above = counts[static_cast<std::size_t>(extremes.light)]; above <= n / 20;)
        above += counts[static_cast<std::size_t>(--levels.light)];
    return levels;
}

// The lowest and the highest sample.
Levels extremesOf(const Waveform<unsigned char>& v) {
    Levels extremes{255, 0};
    for (const unsigned char x : v) {
        extremes.dark = std::min(extremes.dark, int{x});
        extremes.light = std::max(extremes.light, int{x});
    }
    return extremes;
}

// The steepest rise or fall between two samples apart, among the samples first to last.
int steepestStep(const Waveform<unsigned char>& v, std::size_t first, std::size_t last) {
    const std::size_t begin = std::max<std::size_t>(first, 1);
    const std::size_t end = std::min(last + 1, v.size() - 1);
    int steepest = 0;
    for (std::size_t i = begin; i < end; ++i)
        steepest = std::max(steepest, std::abs(int{v[i + 1]} - int{v[i - 1]}));
    return steepest;
}

// An edge between two levels, blurred by a Gaussian of sigma s, is at its steepest
// rise / (s * sqrt(2 pi)) per sample: the sigma of an edge of that rise and steepest step.
float edgeSigma(int rise, int steepest) {
    if (steepest == 0)
        return 0.0f;
    const float slope = static_cast<float>(steepest) / 2.0f;
    return static_cast<float>(rise) / (slope * std::sqrt(2.0f * std::numbers::pi_v<float>));
}

// The samples where the profile turns back by at least `swing`: the extremes between which
// its edges rise and fall.
void findTurns(const Waveform<unsigned char>& v, int swing, std::vector<std::size_t>& turns) {
    turns.clear();
    const std::size_t n = v.size();
    std::size_t low = 0;
    std::size_t high = 0;
    std::size_t i = 1;
    for (; i < n && v[high] - v[low] < swing; ++i) {
        low = v[i] < v[low] ? i : low;
        high = v[i] > v[high] ? i : high;
    }
    if (v[high] - v[low] < swing)
        return;
    turns.push_back(std::min(low, high));
    bool rising = high > low;
    std::size_t extreme = std::max(low, high);
    int extremeValue = v[extreme];
    for (; i < n; ++i) {
        const int x = v[i];
        if (rising ? x > extremeValue : x < extremeValue) {
            extreme = i;
            extremeValue = x;
        } else if (std::abs(extremeValue - x) >= swing) {
            turns.push_back(extreme);
            rising = !rising;
            extreme = i;
            extremeValue = x;
        }
    }
    turns.push_back(extreme);
}

// Whether the profile shows a blurred code's edges: enough of them rise or fall across half
// the contrast, each no more steeply than a blur of the sharp limit lets it. The steepest step
// of texture under grain is the grain's, over a sample or two, and gives its profile a blur
// estimate in the deblurring's range; its few edges across half the contrast are as steep.
bool hasBlurredEdges(const Waveform<unsigned char>& v, Levels levels, std::vector<std::size_t>& turns) {
    const int swing = (levels.light - levels.dark) / 2;
    findTurns(v, swing, turns);
    if (turns.size() <= static_cast<std::size_t>(kMinBlurredEdges))
        return false;
    int edges = 0;
    for (std::size_t k = 1; k < turns.size(); ++k) {
        const int rise = std::abs(int{v[turns[k]]} - int{v[turns[k - 1]]});
        edges += rise >= swing && edgeSigma(rise, steepestStep(v, turns[k - 1], turns[k])) >= kSharpSigma;
    }
    return edges >= kMinBlurredEdges;
}

} // namespace

void BcBinarizeWaveformDeblurred::blurEstimate() {
    // The estimate with its end samples repeated beyond either end, so that every tap
    // reads within the buffer and the taps' loop vectorises.
    const std::size_t n = estimate_.size();
    const std::size_t radius = kernel_.size() / 2;
    padded_.resize(n + 2 * radius);
    std::fill(padded_.begin(), padded_.begin() + static_cast<std::ptrdiff_t>(radius), estimate_.front());
    std::copy(estimate_.begin(), estimate_.end(), padded_.begin() + static_cast<std::ptrdiff_t>(radius));
    std::fill(padded_.end() - static_cast<std::ptrdiff_t>(radius), padded_.end(), estimate_.back());
    blurred_.assign(n, 0.0f);
    for (std::size_t k = 0; k < kernel_.size(); ++k) {
        const float w = kernel_[k];
        const float* from = padded_.data() + k;
        for (std::size_t i = 0; i < n; ++i)
            blurred_[i] += w * from[i];
    }
}

bool BcBinarizeWaveformDeblurred::binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) {
    out = BcBinarizedWaveform();
    if (waveform.size() < 3)
        return true;
    // The blur's sigma in samples, taking the steepest step for an edge between light and
    // dark. The levels lie between the extremes: a profile too flat or too sharp between its
    // extremes is so between its levels, and is let go before they are counted.
    const int steepest = steepestStep(waveform, 1, waveform.size() - 2);
    const Levels extremes = extremesOf(waveform);
    if (extremes.light - extremes.dark < kMinContrast ||
        edgeSigma(extremes.light - extremes.dark, steepest) < kSharpSigma)
        return true;
    const Levels levels = levelsOf(waveform, extremes);
    if (levels.light - levels.dark < kMinContrast)
        return true;
    const float sigma = edgeSigma(levels.light - levels.dark, steepest);
    if (sigma < kSharpSigma || sigma > kMostSigma || !hasBlurredEdges(waveform, levels, turns_))
        return true;

    const auto radius = static_cast<int>(std::ceil(3.0f * sigma));
    kernel_.resize(static_cast<std::size_t>(2 * radius + 1));
    float weights = 0.0f;
    for (int k = -radius; k <= radius; ++k)
        weights += kernel_[static_cast<std::size_t>(k + radius)] = kbGaussian(static_cast<float>(k), 0.0f, sigma);
    for (float& w : kernel_)
        w /= weights;

    // Each step adds what the estimate, blurred, still lacks of the profile, and holds the
    // estimate between the two levels: no print is lighter than paper or darker than ink.
    const auto dark = static_cast<float>(levels.dark);
    const auto light = static_cast<float>(levels.light);
    estimate_.assign(waveform.begin(), waveform.end());
    for (int step = 0; step < kSteps; ++step) {
        blurEstimate();
        for (std::size_t i = 0; i < estimate_.size(); ++i)
            estimate_[i] = std::clamp(estimate_[i] + static_cast<float>(waveform[i]) - blurred_[i], dark, light);
    }

    const float threshold = (dark + light) / 2.0f;
    buffer_.resize(waveform.size());
    for (std::size_t i = 0; i < estimate_.size(); ++i)
        buffer_[i] = estimate_[i] >= threshold ? 255 : 0;
    out = BcBinarizedWaveform(buffer_);
    return true;
}
