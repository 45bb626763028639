/*
 * Picks the focus strategy from the camera's focus mode bits, handing the ranges, interval and
 * clock only to the timer-driven one.
 */
#include "base/KbCreateFocusStrategy.h"

#include "base/KbContinuousDelayedFocusStrategy.h"
#include "base/KbNoFocusStrategy.h"

std::shared_ptr<KbIFocusStrategy> kbCreateFocusStrategy(const KbFocusSettings& settings, int32_t continuousRange,
                                                        int32_t tapRange, float refocusInterval,
                                                        const KbClock& clock) {
    // Other mode bits do not count: 0x1 alone masks to 0 and gives the idle strategy, while 0x9
    // leaves 0x8 and gives the timer-driven one.
    constexpr int32_t kAnyFocusBits = KbFocusSettings::kContinuousBits | KbFocusSettings::kSingleBit;
    if ((settings.focusModeBits & kAnyFocusBits) == 0)
        return std::make_shared<KbNoFocusStrategy>(settings);
    return std::make_shared<KbContinuousDelayedFocusStrategy>(settings, continuousRange, tapRange, refocusInterval,
                                                              clock);
}
