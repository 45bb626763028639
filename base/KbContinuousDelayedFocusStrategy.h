#pragma once

#include "base/KbClock.h"
#include "base/KbIFocusStrategy.h"
#include "base/KbTimer.h"
#include "base/KbVector2.h"

#include <cstdint>

// Focuses once at the centre, then switches to continuous autofocus; a camera
// without continuous autofocus is re-focused at the centre whenever the refocus
// interval has passed. A tap is served at once and owns the focus for five
// seconds.
class KbContinuousDelayedFocusStrategy : public KbIFocusStrategy {
public:
    // Ranges are KbFocusRequest::Range codes: continuousRange for the strategy's
    // own requests, tapRange for requests after a tap.
    KbContinuousDelayedFocusStrategy(const KbFocusSettings& settings, int32_t continuousRange, int32_t tapRange,
                                     float refocusInterval, const KbClock& clock = kbSteadyClock());

    void focusAt(float x, float y) override;
    KbFocusRequest nextRequest() override;
    void reset() override;

private:
    // Time the centre focus gets before continuous autofocus is requested.
    static constexpr double kStartDelaySeconds = 2.0;
    static constexpr double kTapWindowSeconds = 5.0;

    bool activeAfterReset() const;
    KbFocusRequest requestCentreFocus();

    KbTimer tapTimer_;
    KbTimer requestTimer_;
    bool active_;
    KbVector2<float> tapPoint_;
    int32_t continuousRange_;
    int32_t tapRange_;
    bool waitingAfterStart_ = false;
    bool continuousRequested_ = false;
    bool tapPending_ = false;
};
