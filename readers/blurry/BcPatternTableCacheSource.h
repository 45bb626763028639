#pragma once

#include "readers/blurry/BcIPatternTableSource.h"

class BcPatternTableCache;

// The reader's table cache as the decoder sees it: whatever tables it holds right now.
class BcPatternTableCacheSource : public BcIPatternTableSource {
public:
    explicit BcPatternTableCacheSource(const BcPatternTableCache& cache) : cache_(cache) {}

    int32_t levelCount() const override;
    std::shared_ptr<const BcPatternTable> getTable(uint32_t symbologyBit, int32_t level) const override;
    std::shared_ptr<BcIPatternTableAccessor> createAccessor(uint32_t symbologyBit, int32_t level) const override;
    // -1 when the profile has no such level.
    int32_t blurWidth(int32_t level) const override;

private:
    const BcPatternTableCache& cache_;
};
