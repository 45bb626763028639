#pragma once

#include "base/KbIImage.h"
#include "base/KbPixelMath.h"

#include <cstdint>
#include <type_traits>

// One channel of an interleaved image whose samples are of type T (unsigned
// char or float, const for a view that only reads): sample (x, y) lies at
// channel + channels * (x + y * stride).
template <typename T>
class KbChannelView {
public:
    using Image = std::conditional_t<std::is_const_v<T>, const KbIImage, KbIImage>;

    KbChannelView(Image& image, int channel)
        : data_(reinterpret_cast<T*>(image.data())), channels_(image.channels()), stride_(image.stride()),
          channel_(channel) {}

    T& operator()(int x, int y) const { return data_[channel_ + channels_ * (x + y * stride_)]; }

    // A filter sum as a sample: floats as they are, bytes truncated toward
    // zero and clamped to 0..255.
    static T fromSum(float sum) requires(!std::is_const_v<T>) {
        if constexpr (std::is_same_v<T, float>)
            return sum;
        else
            return kbClampToByte(kbTruncateToInt(sum));
    }

private:
    T* data_;
    int64_t channels_;
    int64_t stride_;
    int64_t channel_;
};
