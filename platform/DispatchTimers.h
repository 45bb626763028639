#pragma once

#include "base/KbClock.h"
#include "platform/DispatchQueue.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace korvane::platform {

// Blocks submitted to a queue after a delay measured on a clock. With the steady
// clock a thread of the scheduler's own fires them; with a manual clock nothing
// fires until the test advances the clock and calls fireDue(), so that time is the
// test's to drive. A manual clock is advanced only by the thread that calls
// fireDue(), while no block reads it.
class DispatchTimers {
public:
    enum class Firing { byCaller, byOwnThread };
    using TimerId = uint64_t;

    explicit DispatchTimers(const KbClock& clock, Firing firing = Firing::byCaller);
    ~DispatchTimers();
    DispatchTimers(const DispatchTimers&) = delete;
    DispatchTimers& operator=(const DispatchTimers&) = delete;

    // Submits a copy of the block to the queue once the delay (seconds, negative as
    // zero) has passed; a queue released or shut down by then drops it. Returns an id
    // for cancel(); 0 when there is no block.
    TimerId after(double delaySeconds, const std::weak_ptr<DispatchQueue>& queue, Block block);

    // The same at a deadline in the clock's nanoseconds, for a caller that keeps its
    // own schedule; it does not read the clock, so a block may call it while a test
    // owns a manual clock.
    TimerId at(long long deadlineNanoseconds, const std::weak_ptr<DispatchQueue>& queue, Block block);

    // True when the timer was still waiting and now never fires.
    bool cancel(TimerId id);

    // Submits every timer that is due, earliest deadline first (equal deadlines in the
    // order they were set); returns how many.
    size_t fireDue();

    size_t waitingCount() const;

private:
    struct Timer {
        std::weak_ptr<DispatchQueue> queue;
        Block block;
    };
    // Deadline, then the id, which grows with each timer set.
    using Key = std::pair<long long, TimerId>;

    void firingLoop();

    const KbClock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Key, Timer> waiting_;
    TimerId lastId_ = 0;
    bool stopping_ = false;
    std::thread firingThread_;
};

} // namespace korvane::platform
