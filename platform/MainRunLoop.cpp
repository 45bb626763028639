/*
 * Holds the clock and timers of the main thread and builds repeating timers and animation
 * completions on them. A due timer puts its block on the main queue, and draining that queue runs
 * it. The timers are created on first use with their own firing thread, or by resetForTests to be
 * fired by the caller. A MainTimer and its scheduled ticks share one State, through which
 * invalidation reaches a tick that is already queued.
 */
#include "platform/MainRunLoop.h"

#include "platform/MainQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace korvane::platform {

namespace {

struct Loop {
    const KbClock* clock = &kbSteadyClock();
    std::unique_ptr<DispatchTimers> timers;
};

std::mutex loopMutex;

Loop& loop() {
    static Loop& instance = *new Loop;
    return instance;
}

// A repeating timer fires at most every tenth of a millisecond, as on the platform.
constexpr long long shortestRepeat = 100000;

long long nanosecondsOf(double seconds) {
    // Negative delays become 0, and the cap of 1e9 seconds keeps the product at 1e18, which fits
    // in a long long.
    return static_cast<long long>(std::clamp(seconds, 0.0, 1e9) * 1e9);
}

} // namespace

DispatchTimers& MainRunLoop::timers() {
    std::lock_guard lock(loopMutex);
    Loop& l = loop();
    if (!l.timers)
        l.timers = std::make_unique<DispatchTimers>(*l.clock, DispatchTimers::Firing::byOwnThread);
    return *l.timers;
}

const KbClock& MainRunLoop::clock() {
    std::lock_guard lock(loopMutex);
    return *loop().clock;
}

void MainRunLoop::resetForTests(const KbClock& clock) {
    std::unique_ptr<DispatchTimers> old;
    {
        std::lock_guard lock(loopMutex);
        Loop& l = loop();
        old.swap(l.timers);
        l.clock = &clock;
        l.timers = std::make_unique<DispatchTimers>(clock, DispatchTimers::Firing::byCaller);
    }
    // Destroyed only once loopMutex is free, so code still running that calls timers() is not
    // blocked by the teardown.
    old.reset();
    resetMainQueueForTests();
}

size_t MainRunLoop::runUntilIdle() {
    size_t ran = 0;
    for (;;) {
        timers().fireDue();
        const size_t drained = mainQueue()->drain();
        ran += drained;
        // A block may queue more work or set a timer that is already due, so only a round that
        // drains nothing ends the loop.
        if (drained == 0)
            return ran;
    }
}

// Scheduled ticks hold the state too, so dropping the MainTimer does not stop it; invalidate()
// does.
struct MainTimer::State {
    std::atomic<bool> valid{true};
    long long intervalNs;
    bool repeats;
    std::function<void()> block;
    std::atomic<DispatchTimers::TimerId> pending{0};
};

namespace {

void scheduleTick(const std::shared_ptr<MainTimer::State>& state, long long deadline);

void tick(const std::shared_ptr<MainTimer::State>& state, long long deadline) {
    // Catches a tick that was already on the main queue when the timer was invalidated.
    if (!state->valid)
        return;
    // The next tick is set before the block runs, so the block can invalidate the timer and cancel
    // it. Its deadline counts from the previous deadline, not from now, so lateness does not add
    // up: after a jump of 1.1 s, a 0.25 s timer catches up with four ticks. A one-shot timer is
    // already invalid inside its block.
    if (state->repeats)
        scheduleTick(state, deadline + std::max(state->intervalNs, shortestRepeat));
    else
        state->valid = false;
    state->block();
}

void scheduleTick(const std::shared_ptr<MainTimer::State>& state, long long deadline) {
    state->pending = MainRunLoop::timers().at(deadline, mainQueue(), [state, deadline] { tick(state, deadline); });
}

} // namespace

std::shared_ptr<MainTimer> MainTimer::scheduled(double intervalSeconds, bool repeats, std::function<void()> block) {
    auto state = std::make_shared<State>();
    state->intervalNs = nanosecondsOf(intervalSeconds);
    state->repeats = repeats;
    // Calling an empty std::function would throw, so a block that does nothing takes its place.
    state->block = block ? std::move(block) : [] {};
    scheduleTick(state, MainRunLoop::clock().nanoseconds() + state->intervalNs);
    return std::shared_ptr<MainTimer>(new MainTimer(state));
}

void MainTimer::invalidate() {
    // The flag stops a tick already queued; the cancel below stops one still waiting for its
    // deadline.
    state_->valid = false;
    MainRunLoop::timers().cancel(state_->pending);
}

bool MainTimer::isValid() const {
    return state_->valid;
}

void animateViews(double durationSeconds, const std::function<void()>& changes,
                  std::function<void(bool finished)> completion) {
    if (changes)
        changes();
    if (!completion)
        return;
    MainRunLoop::timers().after(durationSeconds, mainQueue(), [completion = std::move(completion)] { completion(true); });
}

} // namespace korvane::platform
