#pragma once

#include "base/KbClock.h"

// Stopwatch on a monotonic clock. The clock is reached only through the two
// virtual operations.
class KbITimer {
public:
    virtual void restart() = 0;
    virtual double secondsSinceRestart() const = 0;

protected:
    ~KbITimer() = default;
    double accumulatedSeconds_ = 0.0;
    bool running_ = false;
};

class KbTimer final : public KbITimer {
public:
    explicit KbTimer(bool autostart = false, const KbClock& clock = kbSteadyClock());

    void restart() override;
    double secondsSinceRestart() const override;

    // Starting a running timer drops the interval that was running.
    void start();
    double stop();
    double elapsedSeconds() const;
    void init();
    bool isRunning() const { return running_; }

private:
    const KbClock* clock_;
    long long startTime_ = 0;
};
