/*
 * Turns a scanline into grey values taken at evenly spaced places along a symbol row, each the
 * mean of a narrow band across it. A sampling holds the row's origin, direction and scale;
 * spreadOver sets its first and step from the segment, and pointAt then maps a sample number to an
 * image point, so spreadOver has to come first. The sampler object gathers the points of all
 * samples in one buffer, has them interpolated in a single call and averages each band.
 */
#include "readers/multiline/BcMicroPdf417RowSampling.h"

#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <cmath>
#include <limits>
#include <span>

KbVector2<float> MicroPdf417RowSampling::pointAt(float sample) const {
    // With scale 0.5, u = 0.5 lands 0.5 / 0.75, or two thirds, of the way along the row; u = 0 and
    // u = 1 stay at its ends whatever the scale.
    const float u = first + step * sample;
    return origin + along * (u / (scale + (1 - scale) * u));
}

std::size_t MicroPdf417RowSampling::spreadOver(const BcScanlineSegment& segment, float samplesPerPixel) {
    const float lengthSquared = along.x * along.x + along.y * along.y;
    const float dx = static_cast<float>(segment.end.x - segment.start.x);
    const float dy = static_cast<float>(segment.end.y - segment.start.y);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1.0f || lengthSquared < 1.0f)
        return 0;
    // The inverse of s, where the row runs on towards its vanishing point.
    const auto uOf = [&](KbVector2<int> p) {
        const KbVector2<float> off{static_cast<float>(p.x) - origin.x, static_cast<float>(p.y) - origin.y};
        const float s = (off.x * along.x + off.y * along.y) / lengthSquared;
        // For scale 0.5 and s = 2/3 this is 2/3, giving u = 0.5 again. At zero or below the point
        // has no u, and the NaN makes the check below reject the segment before first and step are
        // touched.
        const float beyond = 1 - (1 - scale) * s;
        return beyond > 0 ? scale * s / beyond : std::numeric_limits<float>::quiet_NaN();
    };
    const float from = uOf(segment.start);
    const float to = uOf(segment.end);
    const auto steps = static_cast<std::size_t>(std::lround(samplesPerPixel * length));
    if (!std::isfinite(from) || !std::isfinite(to) || steps == 0)
        return 0;
    first = from;
    step = (to - from) / static_cast<float>(steps);
    return steps;
}

Waveform<unsigned char> MicroPdf417RowSampler::samples(MicroPdf417RowSampling& sampling,
                                                       const BcScanlineSegment& segment, float samplesPerPixel) {
    const std::size_t steps = sampling.spreadOver(segment, samplesPerPixel);
    if (steps == 0)
        return {};
    const float length = std::sqrt(sampling.along.x * sampling.along.x + sampling.along.y * sampling.along.y);
    const KbVector2<float> across{-sampling.along.y / length, sampling.along.x / length};
    // The band is centred on the row, so its width is odd: a bandWidth of 4 gives half = 1 and 3
    // points.
    const int half = (bandWidth_ - 1) / 2;
    const auto band = static_cast<std::size_t>(2 * half + 1);
    // Every point of the band first: the sampler weighs them several at a time.
    const std::size_t count = (steps + 1) * band;
    points_.resize(count);
    values_.resize(count);
    for (std::size_t i = 0; i <= steps; ++i) {
        const KbVector2<float> p = sampling.pointAt(static_cast<float>(i));
        for (int k = -half; k <= half; ++k)
            points_[i * band + static_cast<std::size_t>(k + half)] = {p.x + across.x * static_cast<float>(k),
                                                                      p.y + across.y * static_cast<float>(k)};
    }
    sampler_.interpolateBilinear(std::span<const KbVector2<float>>(points_.data(), count),
                                 std::span<float>(values_.data(), count));
    Waveform<unsigned char> samples(steps + 1);
    for (std::size_t i = 0; i <= steps; ++i) {
        // Fractions are dropped twice, from each value and from the mean: 100.9, 101.9 and 103.5
        // give 304 / 3 = 101.
        int sum = 0;
        for (std::size_t k = 0; k < band; ++k)
            sum += static_cast<int>(values_[i * band + k]);
        samples[i] = static_cast<unsigned char>(sum / static_cast<int>(band));
    }
    return samples;
}

// The row is the segment itself at the default scale of 1, so u runs from 0 to 1: a segment 10
// pixels long gives 20 steps and 21 samples.
Waveform<unsigned char> MicroPdf417RowSampler::halfPixelSamples(const BcScanlineSegment& segment) {
    MicroPdf417RowSampling sampling;
    sampling.origin = {static_cast<float>(segment.start.x), static_cast<float>(segment.start.y)};
    sampling.along = {static_cast<float>(segment.end.x - segment.start.x),
                      static_cast<float>(segment.end.y - segment.start.y)};
    return samples(sampling, segment, 2.0f);
}
