/*
 * Answers a polling caller with the next focus request, using two timers and a few flags.
 * focusAt() only records a tap; the request goes out from the next suitable nextRequest() call.
 * That call checks in a fixed order: the first centre focus, then a recent tap, then the delay
 * after the start, then continuous or repeated centre focus. requestTimer_ is shared by centre and
 * tap requests, so either one restarts the waiting.
 */
#include "base/KbContinuousDelayedFocusStrategy.h"

// activeAfterReset() can already run in the initialiser list because it reads only settings_,
// which belongs to the base built before it.
KbContinuousDelayedFocusStrategy::KbContinuousDelayedFocusStrategy(const KbFocusSettings& settings,
                                                                   int32_t continuousRange, int32_t tapRange,
                                                                   float refocusInterval, const KbClock& clock)
    : KbIFocusStrategy(settings, refocusInterval), tapTimer_(false, clock), requestTimer_(false, clock),
      active_(activeAfterReset()), continuousRange_(continuousRange), tapRange_(tapRange) {}

// A camera that focuses continuously needs no centre focus first, unless asked for one.
bool KbContinuousDelayedFocusStrategy::activeAfterReset() const {
    return !settings_.startWithCentreFocus && settings_.continuousAvailable();
}

// A second tap before the first is served replaces it and restarts the window.
void KbContinuousDelayedFocusStrategy::focusAt(float x, float y) {
    tapTimer_.start();
    tapPoint_ = {x, y};
    tapPending_ = true;
}

KbFocusRequest KbContinuousDelayedFocusStrategy::requestCentreFocus() {
    requestTimer_.start();
    continuousRequested_ = false;
    return KbFocusRequest::focusAtPoint(continuousRange_, {0.5f, 0.5f});
}

KbFocusRequest KbContinuousDelayedFocusStrategy::nextRequest() {
    // The first centre focus goes ahead even of a waiting tap, which stays pending for a later
    // call.
    if (!active_) {
        active_ = true;
        waitingAfterStart_ = true;
        return requestCentreFocus();
    }

    if (tapTimer_.isRunning() && tapTimer_.elapsedSeconds() < kTapWindowSeconds) {
        if (!tapPending_)
            return KbFocusRequest::none();
        tapPending_ = false;
        // Clearing this makes continuous focus get requested anew once the tap window is over.
        continuousRequested_ = false;
        requestTimer_.start();
        return KbFocusRequest::focusAtPoint(tapRange_, tapPoint_);
    }
    tapTimer_.init();

    if (waitingAfterStart_ && requestTimer_.elapsedSeconds() < kStartDelaySeconds)
        return KbFocusRequest::none();

    if (settings_.continuousAvailable()) {
        if (continuousRequested_)
            return KbFocusRequest::none();
        waitingAfterStart_ = false;
        continuousRequested_ = true;
        return KbFocusRequest::continuous(continuousRange_);
    }

    // Single autofocus only: focus again at the centre now and then.
    if (waitingAfterStart_ || requestTimer_.elapsedSeconds() > refocusInterval_) {
        // The start delay also leads here: with an interval of 10, centre requests come at 0 s,
        // once 2 s have passed, and then more than 10 s after that.
        waitingAfterStart_ = false;
        return requestCentreFocus();
    }
    return KbFocusRequest::none();
}

void KbContinuousDelayedFocusStrategy::reset() {
    active_ = activeAfterReset();
    requestTimer_.init();
    tapTimer_.init();
    waitingAfterStart_ = false;
    continuousRequested_ = false;
    tapPending_ = false;
}
