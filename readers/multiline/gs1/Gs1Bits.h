#pragma once

#include "readers/twod/BitArray.h"

#include <stdexcept>
#include <vector>

namespace zxing::oned::rss::expanded::decoders {

// The information bits of a DataBar Expanded symbol or a composite component, bit 0
// first, in a bit array. Reads are checked against the array's words: a bit past the
// count but inside the last word reads as 0, and one past the last word is an
// out-of-range error, so a decoder that reads a little beyond the data sees zeros and
// one that reads far beyond fails instead of touching memory it does not own.
class Gs1Bits {
public:
    explicit Gs1Bits(const std::vector<bool>& bits) : bits_(static_cast<int>(bits.size())) {
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (bits[i])
                bits_.set(static_cast<int>(i));
    }

    int size() const { return bits_.getSize(); }

    bool get(int i) const {
        if (i < 0 || i / 32 >= (bits_.getSize() + 31) / 32)
            throw std::out_of_range("bit index past the last word");
        return bits_.get(i);
    }

private:
    zxing::BitArray bits_;
};

} // namespace zxing::oned::rss::expanded::decoders
