#pragma once

#include "base/KbVector2.h"

#include <memory>

class BcBarcodeLocation;
class BcReaderResult;

// Whether the result is a code read over the point.
bool bcCodeReadOver(const std::shared_ptr<BcReaderResult>& result, KbVector2<int> point);

// Whether a location lies over a code read: its centre lies in the code, and it is no larger
// than about the code, as a scan area of the whole frame is. Such a location is that code's
// modules or bars: reading it again finds the same code, nothing, or a wrong text.
bool bcLiesOverCodeRead(const BcBarcodeLocation& location, const std::shared_ptr<BcReaderResult>& result);
