#pragma once

#include "base/Waveform.h"

#include <vector>

class BcPatternTable;

// The first difference of every row's pattern, in row order, worked out once per table so
// that matching scanline derivatives does not difference the rows again for every match.
class BcPatternTableDerivativeCache {
public:
    explicit BcPatternTableDerivativeCache(const BcPatternTable& table);

    const Waveform<unsigned char>& derivative(size_t row) const { return derivatives_[row]; }
    size_t size() const { return derivatives_.size(); }

private:
    std::vector<Waveform<unsigned char>> derivatives_;
};
