#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kBinWidth = 8;

} // namespace

BcBinarizeWaveformHistogram::BcBinarizeWaveformHistogram(bool cycleModes, int mode)
    : cycleModes_(cycleModes), mode_(mode) {}

void BcBinarizeWaveformHistogram::reset() {
    if (cycleModes_)
        mode_ = kCloserToWhite;
}

std::string BcBinarizeWaveformHistogram::name() const {
    switch (mode_) {
    case kCloserToWhite:
        return "histogram_closer-to-white";
    case kCloseToBlack:
        return "histogram_close-to-black";
    case kMiddle:
        return "histogram_middle";
    default:
        return "histogram_";
    }
}

int BcBinarizeWaveformHistogram::threshold() const {
    const int bins = static_cast<int>(bins_.size());
    int first = 0;
    for (int k = 1; k < bins; ++k)
        if (bins_[static_cast<std::size_t>(k)] > bins_[static_cast<std::size_t>(first)])
            first = k;
    const auto largest = static_cast<uint16_t>(bins_[static_cast<std::size_t>(first)]);

    // 64-bit scores: a bin may hold as many samples as a scanline has.
    int second = 0;
    long long bestScore = 0;
    for (int k = 0; k < bins; ++k) {
        const long long score = static_cast<long long>(k - first) * (k - first) * bins_[static_cast<std::size_t>(k)];
        if (score > bestScore) {
            bestScore = score;
            second = k;
        }
    }
    const int lo = std::min(first, second);
    const int hi = std::max(first, second);
    if (hi - lo <= 1)
        return 0;

    int valley = 0;
    long long valleyScore = 0;
    for (int x = lo; x < hi; ++x) {
        const long long depth = static_cast<long long>(largest) - bins_[static_cast<std::size_t>(x)];
        const long long toDark = x - lo;
        const long long toLight = hi - x;
        long long score = 0;
        switch (mode_) {
        case kCloserToWhite:
            score = depth * toDark * toDark * toLight;
            break;
        case kCloseToBlack:
            score = depth * toDark * toLight * toLight;
            break;
        default:
            score = depth * toDark * toLight;
            break;
        }
        if (score > valleyScore) {
            valleyScore = score;
            valley = x;
        }
    }
    return valley * kBinWidth;
}

bool BcBinarizeWaveformHistogram::binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) {
    return binarizeSharpenedAt<1>(waveform, out);
}

// Sharpened against its neighbours half a pixel away, a sample between two pixels would keep
// its mean unsharpened: the narrow elements of codes below two pixels per module, whose
// contrast the pixels' averaging has flattened, would come out a step too narrow or wide, or not
// at all.
bool BcBinarizeWaveformHistogram::binarizeHalfPixelSteps(const Waveform<unsigned char>& waveform,
                                                        BcBinarizedWaveform& out) {
    return binarizeSharpenedAt<2>(waveform, out);
}

template <std::size_t Reach>
bool BcBinarizeWaveformHistogram::binarizeSharpenedAt(const Waveform<unsigned char>& waveform,
                                                      BcBinarizedWaveform& out) {
    const std::size_t n = waveform.size();
    if (n == 0) {
        out = BcBinarizedWaveform(std::size_t{0});
        return true;
    }
    bins_.fill(0);
    for (const unsigned char v : waveform)
        ++bins_[v / kBinWidth];
    if (cycleModes_)
        mode_ = (mode_ + 1) % 3;
    const int t = threshold();

    // The sharpened sample (4 * centre - left - right) / 2, rounded towards zero, is at
    // least t where the doubled one is at least this bound: compared without dividing,
    // the inner samples' loop has no branch and vectorises.
    const int bound = t > 0 ? 2 * t : 2 * t - 1;
    const unsigned char* in = waveform.data();
    buffer_.resize(n);
    unsigned char* binary = buffer_.data();
    const auto level = [bound](int left, int centre, int right) -> unsigned char {
        return 4 * centre - left - right >= bound ? 255 : 0;
    };
    // The ends take themselves for their missing neighbour.
    const auto atEnd = [&](std::size_t i) {
        return level(in[i >= Reach ? i - Reach : i], in[i], in[i + Reach < n ? i + Reach : i]);
    };
    for (std::size_t i = 0; i < std::min(Reach, n); ++i)
        binary[i] = atEnd(i);
    for (std::size_t i = Reach; i + Reach < n; ++i)
        binary[i] = level(in[i - Reach], in[i], in[i + Reach]);
    for (std::size_t i = std::max(Reach, n > Reach ? n - Reach : 0); i < n; ++i)
        binary[i] = atEnd(i);
    out = BcBinarizedWaveform(buffer_);
    return true;
}
