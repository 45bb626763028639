/*
 * A stopwatch that sums finished intervals in seconds and adds the open one on demand. Starting
 * marks the clock's current reading, and stopping adds the time since that mark to the total, so
 * repeated start and stop pairs accumulate until init clears them.
 */
#include "base/KbTimer.h"

#include <chrono>

namespace {
class SteadyClock : public KbClock {
public:
    long long nanoseconds() const override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};
}  // namespace

const KbClock& kbSteadyClock() {
    // Deliberately never deleted, so timers used during static destruction still find a live
    // clock.
    static const SteadyClock& clock = *new SteadyClock;
    return clock;
}

KbTimer::KbTimer(bool autostart, const KbClock& clock) : clock_(&clock) {
    if (autostart)
        start();
}

void KbTimer::restart() { startTime_ = clock_->nanoseconds(); }

double KbTimer::secondsSinceRestart() const {
    return static_cast<double>(clock_->nanoseconds() - startTime_) / 1e9;
}

void KbTimer::start() {
    running_ = true;
    restart();
}

// Stopping a timer that is not running just returns the total again.
double KbTimer::stop() {
    if (running_) {
        running_ = false;
        accumulatedSeconds_ += secondsSinceRestart();
    }
    return accumulatedSeconds_;
}

double KbTimer::elapsedSeconds() const {
    return running_ ? accumulatedSeconds_ + secondsSinceRestart() : accumulatedSeconds_;
}

void KbTimer::init() {
    running_ = false;
    accumulatedSeconds_ = 0.0;
}
