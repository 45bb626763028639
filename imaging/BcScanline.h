#pragma once

#include "base/KbVector2.h"
#include "base/Waveform.h"
#include "imaging/BcScanlineSegment.h"

#include <cstddef>

// A sampled straight line across a code: one sample per pixel step from `start`
// to `end`. Copies are deep.
class BcScanline {
public:
    // The form used right after sampling a segment; all flags false.
    BcScanline(const Waveform<unsigned char>& samples, const BcScanlineSegment& segment);
    BcScanline(const BcScanlineSegment& points, const Waveform<unsigned char>& samples, bool inverted);
    BcScanline(const BcScanline&) = default;
    BcScanline(BcScanline&&) noexcept = default;
    BcScanline& operator=(const BcScanline&) = default;
    BcScanline& operator=(BcScanline&&) noexcept = default;
    virtual ~BcScanline() = default;

    const Waveform<unsigned char>& samples() const { return samples_; }
    KbVector2<int> start() const { return start_; }
    KbVector2<int> end() const { return end_; }
    BcScanlineSegment segment() const { return {start_, end_}; }

    // Read as a colour-inverted code.
    bool inverted() const { return inverted_; }
    // Toggled by every reverse().
    bool reversed() const { return reversed_; }
    // An averaged line rather than one sampled from the image.
    bool synthetic() const { return synthetic_; }
    void setSynthetic(bool synthetic) { synthetic_ = synthetic; }

    std::size_t size() const { return samples_.size(); }

    // Image point of sample i, interpolated between start and end.
    KbVector2<float> pointAt(int i) const;
    // Sample index nearest to the projection of p onto the line; 0 before the start.
    int indexOfPoint(KbVector2<int> p) const;
    // Rounded Euclidean distance from start to p.
    int distanceFromStart(KbVector2<int> p) const;
    // Reverses the samples, swaps the end points and toggles reversed().
    void reverse();

private:
    Waveform<unsigned char> samples_;
    KbVector2<int> start_;
    KbVector2<int> end_;
    bool inverted_ = false;
    bool reversed_ = false;
    bool synthetic_ = false;
};
