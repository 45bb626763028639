/*
 * Differences the valid samples of each table row at construction, so that derivative i belongs to
 * row i.
 */
#include "readers/blurry/BcPatternTableDerivativeCache.h"

#include "readers/blurry/BcPatternTable.h"
#include "readers/sharp1d/Waveform.h"

BcPatternTableDerivativeCache::BcPatternTableDerivativeCache(const BcPatternTable& table) {
    derivatives_.resize(table.rows().size());
    KbVector<unsigned char> pattern;
    for (size_t i = 0; i < derivatives_.size(); ++i) {
        const auto& row = table.rows()[i];
        // Samples past row.length are not part of the pattern and must stay out of the difference.
        pattern.resize(row.length);
        std::copy(row.samples.begin(), row.samples.begin() + row.length, pattern.data());
        computeWaveformDerivative(pattern, derivatives_[i]);
    }
}
