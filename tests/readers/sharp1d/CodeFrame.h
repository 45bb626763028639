#pragma once

// Draws module rows into camera-like frames: a light page with dark bars, turned,
// blurred and noisy on demand (fixed seeds), as gray bytes or as an NV12 frame
// whose chroma is neutral. Shared by the engine's and the C interface's reading tests.

#include "base/KbVector2.h"
#include "tests/symbologies/ZintDump.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

namespace codeframe {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;
inline constexpr unsigned char kLight = 215;
inline constexpr unsigned char kDark = 40;

struct Placement {
    // Pixels per module.
    float moduleSize = 3.0f;
    // Turn of the code's reading direction against the x axis, counter-clockwise on screen.
    float angleDegrees = 0.0f;
    // Centre of the code's bars in the frame (default: the middle of the 1D search area).
    float centerX = kWidth / 2.0f;
    float centerY = kHeight / 2.0f;
    // Bar height in pixels; 0 for 0.5 times the code's length, at least 40.
    float barHeight = 0.0f;
    // Light bars on a dark page.
    bool inverted = false;
};

struct Degradation {
    // Gaussian blur sigma in pixels; 0 for none.
    float blurSigma = 0.0f;
    // Standard deviation of added Gaussian noise in gray levels; 0 for none.
    float noise = 0.0f;
    unsigned seed = 7;
};

struct Gray {
    int width = kWidth;
    int height = kHeight;
    std::vector<unsigned char> pixels;

    explicit Gray(unsigned char background = kLight, int w = kWidth, int h = kHeight)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), background) {}
};

// The code's corners in the frame (start side first, as a code location goes round).
struct Corners {
    float x[4];
    float y[4];
};

inline float barHeightOf(const std::vector<bool>& modules, const Placement& p) {
    const float length = static_cast<float>(modules.size()) * p.moduleSize;
    return p.barHeight > 0.0f ? p.barHeight : std::max(40.0f, 0.5f * length);
}

inline Corners cornersOf(const std::vector<bool>& modules, const Placement& p) {
    const float halfLength = static_cast<float>(modules.size()) * p.moduleSize / 2.0f;
    const float halfHeight = barHeightOf(modules, p) / 2.0f;
    const float a = p.angleDegrees * std::numbers::pi_v<float> / 180.0f;
    // Screen y points down: a counter-clockwise turn on screen goes up.
    const float ux = std::cos(a);
    const float uy = -std::sin(a);
    const float vx = -uy;
    const float vy = ux;
    Corners c{};
    const float su[4] = {-halfLength, halfLength, halfLength, -halfLength};
    const float sv[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    for (int i = 0; i < 4; ++i) {
        c.x[i] = p.centerX + su[i] * ux + sv[i] * vx;
        c.y[i] = p.centerY + su[i] * uy + sv[i] * vy;
    }
    return c;
}

// Where a localizer puts the code: its corners with `quietZone` light modules either side,
// rounded to pixels, so that the scanlines run along the code.
inline std::vector<KbVector2<int>> locationWithQuietZones(const std::vector<bool>& modules, size_t quietZone,
                                                          const Placement& p) {
    std::vector<bool> withQuietZones(quietZone, false);
    withQuietZones.insert(withQuietZones.end(), modules.begin(), modules.end());
    withQuietZones.resize(withQuietZones.size() + quietZone, false);
    const Corners c = cornersOf(withQuietZones, p);
    std::vector<KbVector2<int>> corners;
    for (int i = 0; i < 4; ++i)
        corners.push_back({static_cast<int>(std::lround(c.x[i])), static_cast<int>(std::lround(c.y[i]))});
    return corners;
}

// Draws the bars of a module row (true for a bar) onto the frame with 4 x 4
// samples per pixel; the page around them keeps its colour.
inline void drawCode(Gray& frame, const std::vector<bool>& modules, const Placement& p) {
    const float length = static_cast<float>(modules.size()) * p.moduleSize;
    const float height = barHeightOf(modules, p);
    const float a = p.angleDegrees * std::numbers::pi_v<float> / 180.0f;
    const float ux = std::cos(a);
    const float uy = -std::sin(a);
    const Corners c = cornersOf(modules, p);
    const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(c.x, c.x + 4))) - 1);
    const int x1 = std::min(frame.width - 1, static_cast<int>(std::ceil(*std::max_element(c.x, c.x + 4))) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(c.y, c.y + 4))) - 1);
    const int y1 = std::min(frame.height - 1, static_cast<int>(std::ceil(*std::max_element(c.y, c.y + 4))) + 1);
    const int dark = p.inverted ? kLight : kDark;
    const int light = p.inverted ? kDark : kLight;
    constexpr int kSamples = 4;
    // Every sample of a pixel lies within this distance of its centre, so a pixel
    // whose centre is that far off the code, or that far inside one module, is
    // settled without sampling.
    constexpr float kReach = 0.75f;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f - p.centerX;
            const float cy = static_cast<float>(y) + 0.5f - p.centerY;
            const float cu = cx * ux + cy * uy + length / 2.0f;
            const float cv = std::fabs(-cx * uy + cy * ux);
            if (cu < -kReach || cu >= length + kReach || cv > height / 2.0f + kReach)
                continue;
            unsigned char& target = frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
            if (cu - kReach >= 0.0f && cu + kReach < length && cv + kReach <= height / 2.0f) {
                const auto module = static_cast<size_t>((cu - kReach) / p.moduleSize);
                if (module == static_cast<size_t>((cu + kReach) / p.moduleSize)) {
                    target = static_cast<unsigned char>(modules[module] ? dark : light);
                    continue;
                }
            }
            int bars = 0;
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples - p.centerX;
                    const float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples - p.centerY;
                    const float u = dx * ux + dy * uy + length / 2.0f;
                    const float v = -dx * uy + dy * ux;
                    if (u < 0.0f || u >= length || std::fabs(v) > height / 2.0f)
                        continue;
                    ++inside;
                    bars += modules[static_cast<size_t>(u / p.moduleSize)] ? 1 : 0;
                }
            }
            if (inside == 0)
                continue;
            const int outside = kSamples * kSamples - inside;
            target = static_cast<unsigned char>((bars * dark + (inside - bars) * light + outside * target) / (kSamples * kSamples));
        }
    }
}

inline void blur(Gray& frame, float sigma) {
    if (sigma <= 0.0f)
        return;
    const int radius = static_cast<int>(std::ceil(3.0f * sigma));
    std::vector<float> kernel;
    float sum = 0.0f;
    for (int k = -radius; k <= radius; ++k) {
        kernel.push_back(std::exp(-static_cast<float>(k * k) / (2.0f * sigma * sigma)));
        sum += kernel.back();
    }
    for (float& k : kernel)
        k /= sum;
    const int w = frame.width;
    const int h = frame.height;
    std::vector<float> rows(frame.pixels.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = 0.0f;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[static_cast<size_t>(k + radius)] * frame.pixels[static_cast<size_t>(y * w + std::clamp(x + k, 0, w - 1))];
            rows[static_cast<size_t>(y * w + x)] = v;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = 0.0f;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[static_cast<size_t>(k + radius)] * rows[static_cast<size_t>(std::clamp(y + k, 0, h - 1) * w + x)];
            frame.pixels[static_cast<size_t>(y * w + x)] = static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 255.0f)));
        }
}

inline void addNoise(Gray& frame, float sigma, unsigned seed) {
    if (sigma <= 0.0f)
        return;
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, sigma);
    for (unsigned char& pixel : frame.pixels)
        pixel = static_cast<unsigned char>(std::lround(std::clamp(static_cast<float>(pixel) + noise(random), 0.0f, 255.0f)));
}

inline void degrade(Gray& frame, const Degradation& d) {
    blur(frame, d.blurSigma);
    addNoise(frame, d.noise, d.seed);
}

// One frame holding one code.
inline Gray frameWith(std::string_view dump, const Placement& p = {}, const Degradation& d = {}) {
    Gray frame(p.inverted ? kDark : kLight);
    drawCode(frame, zintdump::modules(dump), p);
    degrade(frame, d);
    return frame;
}

// The gray frame as NV12: full-resolution luma, then interleaved neutral chroma at half resolution.
inline std::vector<unsigned char> nv12Of(const Gray& frame) {
    std::vector<unsigned char> bytes(frame.pixels);
    bytes.resize(frame.pixels.size() * 3 / 2, 128);
    return bytes;
}

} // namespace codeframe
