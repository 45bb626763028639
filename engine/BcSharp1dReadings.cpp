/*
 * One task appends readings and raises a count of settled entries; another waits until the count
 * passes its own entry or the exchange closes, then searches only entries up to its own. A mutex
 * guards the list, the count and the closed flag. Because of that bound, entries settled early do
 * not change the answer.
 */
#include "engine/BcSharp1dReadings.h"

#include "engine/BcBarcodeLocation.h"
#include "engine/BcCodeReadOver.h"
#include "engine/BcReaderResult.h"

#include <algorithm>
#include <limits>

void BcSharp1dReadings::settle(size_t index, Reading reading) {
    {
        const std::lock_guard lock(mutex_);
        if (!reading.empty())
            readings_.emplace_back(index, std::move(reading));
        // An empty reading is not stored but still raises the count, otherwise waiters would hang.
        // After closing, the count stays frozen: later readings are stored for readingUnder but
        // hidden from the waiting methods.
        if (!closed_)
            settledCount_ = index + 1;
    }
    settled_.notify_all();
}

void BcSharp1dReadings::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    settled_.notify_all();
}

BcSharp1dReadings::Reading BcSharp1dReadings::readingUnder(const BcBarcodeLocation& location) const {
    const std::lock_guard lock(mutex_);
    const Reading* under = findUnder(location, std::numeric_limits<size_t>::max());
    // Returns a copy, because a later settle may reallocate the list the pointer refers to.
    return under ? *under : Reading();
}

bool BcSharp1dReadings::liesOverCodeReadBy(size_t index, const BcBarcodeLocation& location) {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [&] { return closed_ || settledCount_ > index; });
    // If the exchange closed with 3 entries settled, index 5 gives min(6, 3) = 3, so entries 0 to
    // 2 are searched.
    return findUnder(location, std::min(index + 1, settledCount_)) != nullptr;
}

std::vector<KbQuadrilateral<int>> BcSharp1dReadings::outlinesReadBy(size_t index) {
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [&] { return closed_ || settledCount_ > index; });
    std::vector<KbQuadrilateral<int>> outlines;
    const size_t entriesBefore = std::min(index + 1, settledCount_);
    for (const auto& [entry, reading] : readings_) {
        if (entry >= entriesBefore)
            break;
        for (const std::shared_ptr<BcReaderResult>& result : reading)
            if (result->isRecognized() && result->hasRefinedLocation())
                outlines.push_back(result->refinedLocation()->quadrilateral());
    }
    return outlines;
}

const BcSharp1dReadings::Reading* BcSharp1dReadings::findUnder(const BcBarcodeLocation& location,
                                                              size_t entriesBefore) const {
    for (const auto& [entry, reading] : readings_) {
        // Stopping here relies on entries having been settled in ascending order.
        if (entry >= entriesBefore)
            break;
        if (std::any_of(reading.begin(), reading.end(), [&](const auto& result) {
                return result->hasRefinedLocation() && bcLiesOverCodeRead(location, result);
            }))
            return &reading;
    }
    return nullptr;
}
