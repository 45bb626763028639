/*
 * Slides one vector along the other by moving the range starts of a single reused correlator,
 * keeping the shift with the lowest distance.
 */
#include "base/KbFindBestVectorAlignment.h"

#include <algorithm>
#include <cstdint>

bool KbFindBestVectorAlignment::run() {
    // Worse than any distance, so that the first shift tried becomes the best.
    bestDistance_ = 3.0f;
    // The 64-bit counter can step past INT_MAX and be negated at INT_MIN without overflow.
    for (int64_t shift = minShift_; shift <= maxShift_; ++shift) {
        // At most one start moves: shift 2 starts the first vector at 2, shift -2 the second.
        correlation_.setFirstRange(static_cast<size_t>(std::max<int64_t>(shift, 0)), first_->size());
        correlation_.setSecondRange(static_cast<size_t>(std::max<int64_t>(-shift, 0)), second_->size());
        if (!correlation_.run())
            return false;
        const float distance = 1.0f - correlation_.correlation();
        if (bestDistance_ > distance) {
            bestDistance_ = distance;
            bestShift_ = static_cast<int>(shift);
        }
    }
    return true;
}
