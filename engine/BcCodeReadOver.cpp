/*
 * Tests whether a point, or the centre of another location, falls on a code already read; the
 * location test adds an area limit.
 */
#include "engine/BcCodeReadOver.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcReaderResult.h"

#include <cstdint>

bool bcCodeReadOver(const std::shared_ptr<BcReaderResult>& result, KbVector2<int> point) {
    return result && result->isRecognized() && result->getLocation() &&
           result->getLocation()->quadrilateral().containsConvex(point);
}

bool bcLiesOverCodeRead(const BcBarcodeLocation& location, const std::shared_ptr<BcReaderResult>& result) {
    if (!bcCodeReadOver(result, location.getCenter()))
        return false;
    const BcBarcodeLocation& code = *result->getLocation();
    constexpr int64_t largerThanCode = 2;
    // Areas are multiplied in 64 bits to avoid overflow. A code of 100 by 50 admits up to 10000:
    // 200 by 50 passes, 200 by 51 does not.
    return int64_t(location.getLength()) * location.getHeight() <=
           largerThanCode * int64_t(code.getLength()) * code.getHeight();
}
