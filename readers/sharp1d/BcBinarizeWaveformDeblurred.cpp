#include "readers/sharp1d/BcBinarizeWaveformDeblurred.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>

namespace {

// Below this blur (in samples) the threshold binarizers keep every element.
constexpr float kSharpSigma = 1.2f;
// Beyond this the profile is no code's, or one too blurred to take back.
constexpr float kMostSigma = 6.0f;
// Less contrast between light and dark is no code's.
constexpr int kMinContrast = 16;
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
Levels levelsOf(const Waveform<unsigned char>& v) {
    // Counted up from the lowest sample and down from the highest, the bins between are
    // read only as far as the two ranks: most profiles cover a part of the grey levels.
    int lowest = 255;
    int highest = 0;
    for (const unsigned char x : v) {
        lowest = std::min(lowest, int{x});
        highest = std::max(highest, int{x});
    }
    std::array<std::size_t, 256> counts{};
    for (const unsigned char x : v)
        ++counts[x];
    const std::size_t n = v.size();
    Levels levels{lowest, highest};
    for (std::size_t below = counts[static_cast<std::size_t>(lowest)]; below <= n / 100;)
        below += counts[static_cast<std::size_t>(++levels.dark)];
    for (std::size_t above = counts[static_cast<std::size_t>(highest)]; above <= n / 20;)
        above += counts[static_cast<std::size_t>(--levels.light)];
    return levels;
}

// The blur's sigma in samples: an edge between light and dark, blurred by a Gaussian
// of sigma s, is at its steepest (light - dark) / (s * sqrt(2 pi)) per sample.
float blurSigma(const Waveform<unsigned char>& v, Levels levels) {
    int steepest = 0;
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        steepest = std::max(steepest, std::abs(int{v[i + 1]} - int{v[i - 1]}));
    if (steepest == 0)
        return 0.0f;
    const float slope = static_cast<float>(steepest) / 2.0f;
    return static_cast<float>(levels.light - levels.dark) / (slope * std::sqrt(2.0f * std::numbers::pi_v<float>));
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
    const Levels levels = levelsOf(waveform);
    if (levels.light - levels.dark < kMinContrast)
        return true;
    const float sigma = blurSigma(waveform, levels);
    if (sigma < kSharpSigma || sigma > kMostSigma)
        return true;

    const auto radius = static_cast<int>(std::ceil(3.0f * sigma));
    kernel_.resize(static_cast<std::size_t>(2 * radius + 1));
    float weights = 0.0f;
    for (int k = -radius; k <= radius; ++k)
        weights += kernel_[static_cast<std::size_t>(k + radius)] =
            std::exp(-0.5f * static_cast<float>(k * k) / (sigma * sigma));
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
