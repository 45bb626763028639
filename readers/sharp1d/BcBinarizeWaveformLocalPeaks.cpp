/*
 * Takes the positions of light and dark extremes from a smoothed copy, then thresholds the
 * unsmoothed samples with levels averaged over four neighbouring maxima and four minima. With too
 * few extremes the result is an empty waveform, still reported as success.
 */
#include "readers/sharp1d/BcBinarizeWaveformLocalPeaks.h"

#include "imaging/KbSmoothGaussian7Tap.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

constexpr std::size_t kMinExtrema = 10;
constexpr int kMinContrast = 16;
constexpr std::size_t kWindow = 4;

} // namespace

void BcBinarizeWaveformLocalPeaks::findExtrema(const Waveform<unsigned char>& s) {
    maxima_.clear();
    minima_.clear();
    const int n = static_cast<int>(s.size());
    // The least distance between two extremes of one kind grows with the line: 8 samples up to a
    // length of 863, 20 at 1920.
    const int minDistance = std::max(8, n / 96);
    const auto contrast = [&s](int a, int b) { return std::abs(int{s[static_cast<std::size_t>(a)]} - int{s[static_cast<std::size_t>(b)]}); };
    for (int p = 1; p + 1 < n; ++p) {
        const int here = s[static_cast<std::size_t>(p)];
        const int before = s[static_cast<std::size_t>(p - 1)];
        const int after = s[static_cast<std::size_t>(p + 1)];
        // On a plateau only the last sample qualifies, as the next one must be darker.
        if (here >= before && here > after) {
            if (maxima_.empty() || p - maxima_.back() >= minDistance) {
                if (minima_.empty() || contrast(p, minima_.back()) > kMinContrast)
                    maxima_.push_back(p);
            } else if (here > s[static_cast<std::size_t>(maxima_.back())]) {
                // Too close to the previous maximum, a lighter one replaces it instead of adding a
                // second.
                maxima_.back() = p;
            }
        } else if (here <= before && here < after) {
            if (minima_.empty() || p - minima_.back() >= minDistance) {
                // A minimum needs an earlier maximum, so the first extreme found is always a
                // maximum.
                if (!maxima_.empty() && contrast(p, maxima_.back()) > kMinContrast)
                    minima_.push_back(p);
            } else if (here < s[static_cast<std::size_t>(minima_.back())]) {
                minima_.back() = p;
            }
        }
    }
}

void BcBinarizeWaveformLocalPeaks::threshold(const Waveform<unsigned char>& v) {
    const int n = static_cast<int>(v.size());
    const auto meanAt = [&v](const std::vector<int>& positions, std::size_t first) {
        int sum = 0;
        for (std::size_t k = 0; k < kWindow; ++k)
            sum += v[static_cast<std::size_t>(positions[first + k])];
        return sum / static_cast<int>(kWindow);
    };
    std::size_t a = 0;
    std::size_t b = 0;
    int i = 0;
    while (i < n) {
        // Maxima averaging 200 and minima averaging 40 give (1000 + 120) / 8 = 140.
        const int t = (5 * meanAt(maxima_, a) + 3 * meanAt(minima_, b)) / 8;
        const bool maximaAtEnd = a + kWindow >= maxima_.size();
        const bool minimaAtEnd = b + kWindow >= minima_.size();
        int end = n - 1;
        // A threshold holds up to the nearer third extreme of the two windows; once both windows
        // are the last ones, it holds to the end of the line.
        if (!maximaAtEnd && !minimaAtEnd)
            end = std::min(maxima_[a + 2], minima_[b + 2]);
        else if (maximaAtEnd && !minimaAtEnd)
            end = minima_[b + 2];
        else if (!maximaAtEnd && minimaAtEnd)
            end = maxima_[a + 2];
        for (; i <= end; ++i)
            buffer_[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)] >= t ? 255 : 0;
        // Each pass moves on at least one window that is not yet the last, even when it wrote no
        // samples, so the loop ends.
        if (!minimaAtEnd && minima_[b + 2] < i)
            ++b;
        if (!maximaAtEnd && maxima_[a + 2] < i)
            ++a;
    }
}

bool BcBinarizeWaveformLocalPeaks::binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) {
    smoothed_.resize(waveform.size());
    smoothGaussian7Tap(waveform, smoothed_);
    findExtrema(smoothed_);
    // This also guarantees the four entries of each kind that threshold() reads without checking.
    if (maxima_.size() < kMinExtrema || minima_.size() < kMinExtrema) {
        out = BcBinarizedWaveform();
        return true;
    }
    buffer_.resize(waveform.size());
    threshold(waveform);
    out = BcBinarizedWaveform(buffer_);
    return true;
}
