#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"
#include "readers/sharp1d/Waveform.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// Statistics of a window of `size` samples slid along a profile: at sample i
// it covers i - (size - 1) / 2 .. i + size / 2, reading the end samples beyond
// the ends. Advance with moveTo(i) for i = 0, 1, 2, ... in order.
class BcSlidingWindow {
public:
    BcSlidingWindow(const Waveform<unsigned char>& samples, int size);

    void moveTo(std::size_t i);

    double mean() const;
    double deviation() const;
    int minimum() const { return minima_.front().value; }
    int maximum() const { return maxima_.front().value; }

private:
    struct Entry {
        int value;
        long long position;
    };

    int sampleAt(long long index) const;
    void add(long long index);

    const Waveform<unsigned char>& samples_;
    long long size_;
    long long lowOffset_;
    long long next_;
    int64_t sum_ = 0;
    int64_t sumOfSquares_ = 0;
    std::deque<Entry> minima_;
    std::deque<Entry> maxima_;
};

// Writes 255 for every sample at or above thresholdAt(i) and 0 below into
// `buffer`, sized to the samples, and returns the runs.
template <typename ThresholdAt>
BcBinarizedWaveform thresholdEachSample(const Waveform<unsigned char>& samples, Waveform<unsigned char>& buffer,
                                        ThresholdAt thresholdAt) {
    buffer.resize(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        buffer[i] = samples[i] >= thresholdAt(i) ? 255 : 0;
    return BcBinarizedWaveform(buffer);
}
