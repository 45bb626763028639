#include "imaging/KbDetectEdgesCanny.h"

#include "base/KbConvertImage.h"
#include "base/KbImageGray32F.h"
#include "base/KbImageGray8U.h"
#include "base/KbMatrix.h"
#include "imaging/KbFilterImage.h"
#include "base/KbGrayPixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTaps = 16;
constexpr int kLevels = 64;
// A magnitude in gray levels per pixel far below that of any real step.
constexpr float kFlat = 1e-3f;
using Taps = std::array<float, kTaps>;

// The Gaussian of sigma sqrt(2) sampled at -7.5 .. 7.5, summing to 1.
Taps gaussianTaps() {
    std::array<double, kTaps> values{};
    double sum = 0.0;
    for (int k = 0; k < kTaps; ++k) {
        values[k] = std::exp(-(k - 7.5) * (k - 7.5) / 4.0);
        sum += values[k];
    }
    Taps taps{};
    for (int k = 0; k < kTaps; ++k)
        taps[k] = static_cast<float>(values[k] / sum);
    return taps;
}

// Its numerical derivative: central differences inside, one-sided at the ends.
Taps derivativeTaps() {
    const Taps g = gaussianTaps();
    Taps taps{};
    taps[0] = g[1] - g[0];
    taps[kTaps - 1] = g[kTaps - 1] - g[kTaps - 2];
    for (int k = 1; k < kTaps - 1; ++k)
        taps[k] = (g[k + 1] - g[k - 1]) / 2;
    return taps;
}

// One 16-tap correlation pass, along the rows (a 1 x 16 kernel) or down the
// columns (16 x 1); the taps are copied because matrix views take writable buffers.
bool pass(const KbIImage& input, Taps taps, bool alongRows, KbImageGray32F& out) {
    const KbMatrix<float> kernel(taps.data(), alongRows ? 1 : kTaps, alongRows ? kTaps : 1, alongRows ? kTaps : 1);
    return KbFilterImage(&input, &out, &kernel, KbBorderMode::Clamp).run();
}

class Grid {
public:
    Grid(int width, int height) : width_(width), values_(static_cast<size_t>(width) * static_cast<size_t>(height)) {}
    float& operator()(int x, int y) { return values_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }
    float operator()(int x, int y) const { return values_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }
    std::vector<float>& values() { return values_; }

private:
    int width_;
    std::vector<float> values_;
};

}  // namespace

bool KbDetectEdgesCanny::keeps(Direction, float) const { return true; }

bool KbDetectEdgesCanny::run() {
    if (!hasValidInput() || !kbIsPlainGray(*output_))
        return false;
    const int width = input_->width();
    const int height = input_->height();
    if (width == 0 || height == 0)
        return true;

    KbImageGray8U gray(width, height);
    KbImageGray32F smoothed(width, height), gx(width, height), gy(width, height);
    static const Taps gaussian = gaussianTaps();
    static const Taps derivative = derivativeTaps();
    // gx smooths down the columns and differentiates along the rows; gy the other way.
    if (!KbConvertImage(input_, &gray).run() || !pass(gray, gaussian, false, smoothed) ||
        !pass(smoothed, derivative, true, gx) || !pass(gray, gaussian, true, smoothed) ||
        !pass(smoothed, derivative, false, gy))
        return false;

    Grid magnitude(width, height);
    float largest = 0.0f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float a = gx.getValue(x, y), b = gy.getValue(x, y);
            magnitude(x, y) = std::sqrt(b * b + a * a);
            largest = std::max(largest, magnitude(x, y));
        }
    // The filters' rounding leaves traces of a few millionths on flat images;
    // scaled up to 1 they would turn into edges, so they count as no gradient.
    if (largest < kFlat)
        std::fill(magnitude.values().begin(), magnitude.values().end(), 0.0f);
    else
        for (float& m : magnitude.values())
            m *= 1.0f / largest;

    if (computesThresholds()) {
        std::array<int64_t, kLevels> histogram{};
        for (const float m : magnitude.values())
            ++histogram[static_cast<size_t>(std::clamp(static_cast<int>(std::round(m * (kLevels - 1))), 0, kLevels - 1))];
        const float limit = highRatio * static_cast<float>(magnitude.values().size());
        highThreshold = 0.0f;
        int64_t cumulative = 0;
        for (int i = 0; i < kLevels; ++i) {
            cumulative += histogram[static_cast<size_t>(i)];
            if (static_cast<float>(cumulative) > limit) {
                highThreshold = static_cast<float>(i + 1) / kLevels;
                break;
            }
        }
        lowThreshold = highThreshold * lowRatio;
    }

    // 1 marks a weak maximum, 2 a strong one; the border holds no maximum.
    std::vector<uint8_t> maxima(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            const float a = gx.getValue(x, y), b = gy.getValue(x, y);
            if (a == 0.0f && b == 0.0f)
                continue;
            const float w = std::min(std::fabs(a), std::fabs(b)) / std::max(std::fabs(a), std::fabs(b));
            const Grid& m = magnitude;
            Direction direction = Direction::None;
            float one = 0.0f, other = 0.0f;
            if ((b <= 0 && a > -b) || (b >= 0 && a < -b)) {
                direction = Direction::Case1;
                one = w * m(x + 1, y - 1) + (1 - w) * m(x + 1, y);
                other = w * m(x - 1, y + 1) + (1 - w) * m(x - 1, y);
            } else if ((a > 0 && -b >= a) || (a < 0 && -b <= a)) {
                direction = Direction::Case2;
                one = w * m(x + 1, y - 1) + (1 - w) * m(x, y - 1);
                other = w * m(x - 1, y + 1) + (1 - w) * m(x, y + 1);
            } else if ((a <= 0 && b < a) || (a >= 0 && b > a)) {
                direction = Direction::Case3;
                one = w * m(x - 1, y - 1) + (1 - w) * m(x, y - 1);
                other = w * m(x + 1, y + 1) + (1 - w) * m(x, y + 1);
            } else if ((b < 0 && b >= a) || (b > 0 && b <= a)) {
                direction = Direction::Case4;
                one = w * m(x - 1, y - 1) + (1 - w) * m(x - 1, y);
                other = w * m(x + 1, y + 1) + (1 - w) * m(x + 1, y);
            }
            const float here = m(x, y);
            if (direction == Direction::None || !keeps(direction, w) || here < one || here < other)
                continue;
            uint8_t& mark = maxima[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            mark = here > highThreshold ? 2 : here > lowThreshold ? 1 : 0;
        }

    // Hysteresis: every strong maximum, and every weak one 8-connected to it.
    // A pixel is marked before it is pushed, so none is pushed twice; maxima lie
    // inside the border, so neighbours never leave the image.
    for (int y = 0; y < height; ++y)
        std::fill_n(kbGrayRow(*output_, y), width, uint8_t{0});
    std::vector<std::pair<int, int>> pending;
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            if (maxima[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 2)
                continue;
            kbGrayRow(*output_, y)[x] = 255;
            pending.emplace_back(x, y);
        }
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (int nx = x - 1; nx <= x + 1; ++nx)
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                unsigned char& out = kbGrayRow(*output_, ny)[nx];
                if (out == 255 || maxima[static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)] == 0)
                    continue;
                out = 255;
                pending.emplace_back(nx, ny);
            }
    }
    return true;
}
