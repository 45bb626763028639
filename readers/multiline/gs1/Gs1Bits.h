#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zxing::oned::rss::expanded::decoders {

// The information bits of a DataBar Expanded symbol or a composite component, bit 0
// first. They are read as if packed in 32-bit words: a bit past the count but inside
// the last word reads as 0, and one past the last word is an out-of-range error, so
// decoders that read a little beyond the data see zeros instead of failing.
class Gs1Bits {
public:
    explicit Gs1Bits(std::vector<bool> bits) : bits_(std::move(bits)) {}

    int size() const { return static_cast<int>(bits_.size()); }

    bool get(int i) const {
        const std::size_t words = (bits_.size() + 31) / 32;
        if (i < 0 || static_cast<std::size_t>(i) / 32 >= words)
            throw std::out_of_range("bit index past the last word");
        return static_cast<std::size_t>(i) < bits_.size() && bits_[static_cast<std::size_t>(i)];
    }

private:
    std::vector<bool> bits_;
};

} // namespace zxing::oned::rss::expanded::decoders
