/*
 * Forwards the decoder's table requests to the reader's cache, which is held by reference and so
 * must outlive this object.
 */
#include "readers/blurry/BcPatternTableCacheSource.h"

#include "readers/blurry/BcIPatternTableAccessor.h"
#include "readers/blurry/BcPatternTableCache.h"

int32_t BcPatternTableCacheSource::levelCount() const { return cache_.levelCount(); }

std::shared_ptr<const BcPatternTable> BcPatternTableCacheSource::getTable(uint32_t symbologyBit, int32_t level) const {
    return cache_.getTable(symbologyBit, level);
}

std::shared_ptr<BcIPatternTableAccessor> BcPatternTableCacheSource::createAccessor(uint32_t symbologyBit,
                                                                                   int32_t level) const {
    return cache_.createAccessor(symbologyBit, level);
}

int32_t BcPatternTableCacheSource::blurWidth(int32_t level) const {
    // The settings are fetched once, so the null test, the range check and the width lookup all
    // work on the same object.
    const auto settings = cache_.settings();
    if (!settings || level < 0 || level >= settings->levelCount())
        return -1;
    return settings->halfMaximumWidth(level);
}
