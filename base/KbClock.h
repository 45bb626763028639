#pragma once

// Source of monotonic time. Owners of timers take one so that tests can drive
// time by hand; production code uses kbSteadyClock().
class KbClock {
public:
    virtual ~KbClock() = default;
    virtual long long nanoseconds() const = 0;
};

const KbClock& kbSteadyClock();

// A clock that moves only when told to.
class KbManualClock : public KbClock {
public:
    long long nanoseconds() const override { return now_; }
    void advanceSeconds(double seconds) { now_ += static_cast<long long>(seconds * 1e9); }

private:
    long long now_ = 0;
};
