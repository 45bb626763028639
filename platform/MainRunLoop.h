#pragma once

#include "base/KbClock.h"
#include "platform/DispatchTimers.h"

#include <functional>
#include <memory>

namespace korvane::platform {

// The main thread's timers: main-queue blocks after a delay, view animations and
// repeating timers, all on one clock. By default the steady clock with a thread that
// fires them into the main queue; tests install a manual clock and run the loop by
// hand, so every timer of the user interface is theirs to drive.
class MainRunLoop {
public:
    static DispatchTimers& timers();
    static const KbClock& clock();
    // Timers on the clock, fired only by runUntilIdle(); a fresh main queue too. The
    // clock must outlive the loop's use (until the next reset).
    static void resetForTests(const KbClock& clock);
    // Fires the due timers and drains the main queue until neither has work;
    // returns how many blocks ran.
    static size_t runUntilIdle();
};

// A main-queue timer that can be stopped; a repeating one fires every interval after
// its start until invalidated.
class MainTimer : public std::enable_shared_from_this<MainTimer> {
public:
    static std::shared_ptr<MainTimer> scheduled(double intervalSeconds, bool repeats, std::function<void()> block);
    void invalidate();
    bool isValid() const;

    struct State;

private:
    explicit MainTimer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// Applies the changes at once, as the platform sets an animation's final values
// before showing it, and calls the completion with true on the main queue once the
// duration has passed.
void animateViews(double durationSeconds, const std::function<void()>& changes,
                  std::function<void(bool finished)> completion = {});

} // namespace korvane::platform
