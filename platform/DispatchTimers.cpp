/*
 * Keeps timed blocks in a map ordered by deadline and then id, and hands each one to its queue
 * once the clock has reached its deadline. A delay is first turned into a deadline, so both ways
 * of setting a timer end in at(), which stores the entry and wakes the firing thread if there is
 * one. fireDue() moves the due entries out and submits them, called either by the owner or by
 * firingLoop(). The map, the last id and the stop flag are shared under one mutex.
 */
#include "platform/DispatchTimers.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace korvane::platform {

DispatchTimers::DispatchTimers(const KbClock& clock, Firing firing) : clock_(clock) {
    if (firing == Firing::byOwnThread)
        firingThread_ = std::thread([this] { firingLoop(); });
}

DispatchTimers::~DispatchTimers() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the firing thread cannot miss it between its check and its wait.
        // Timers still waiting are dropped, not fired.
        stopping_ = true;
    }
    changed_.notify_all();
    if (firingThread_.joinable())
        firingThread_.join();
}

DispatchTimers::TimerId DispatchTimers::after(double delaySeconds, const std::weak_ptr<DispatchQueue>& queue,
                                              Block block) {
    if (!block)
        return 0;
    // The upper bound keeps the product at 1e18 at most, which fits a long long; 0.25 seconds
    // becomes 250000000.
    const auto delay = static_cast<long long>(std::clamp(delaySeconds, 0.0, 1e9) * 1e9);
    return at(clock_.nanoseconds() + delay, queue, std::move(block));
}

DispatchTimers::TimerId DispatchTimers::at(long long deadline, const std::weak_ptr<DispatchQueue>& queue,
                                           Block block) {
    if (!block)
        return 0;
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        // Counting starts at 1, which leaves 0 free to mean that no timer was set.
        id = ++lastId_;
        waiting_.emplace(Key{deadline, id}, Timer{queue, std::move(block)});
    }
    changed_.notify_all();
    return id;
}

bool DispatchTimers::cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    // The map is sorted by deadline, so an id can only be found by a scan.
    const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                    [id](const auto& entry) { return entry.first.second == id; });
    if (found == waiting_.end())
        return false;
    waiting_.erase(found);
    return true;
}

size_t DispatchTimers::fireDue() {
    const long long now = clock_.nanoseconds();
    std::vector<Timer> due;
    {
        std::lock_guard lock(mutex_);
        // The largest id sorts after every timer of the same deadline, so one due exactly now is
        // included: at 100, (100, 7) fires and (101, 3) stays.
        const auto end = waiting_.upper_bound(Key{now, UINT64_MAX});
        for (auto it = waiting_.begin(); it != end; ++it)
            due.push_back(std::move(it->second));
        waiting_.erase(waiting_.begin(), end);
    }
    // Submitted outside the lock: a queue's async may run arbitrary destructors.
    for (Timer& timer : due)
        if (const auto queue = timer.queue.lock())
            queue->async(std::move(timer.block));
    return due.size();
}

size_t DispatchTimers::waitingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void DispatchTimers::firingLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (waiting_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const long long wait = waiting_.begin()->first.first - clock_.nanoseconds();
        if (wait > 0) {
            // An earlier timer or the destructor ends this wait early; the loop then looks at the
            // first deadline afresh.
            changed_.wait_for(lock, std::chrono::nanoseconds(wait));
            continue;
        }
        // fireDue() takes this same mutex, which is not recursive.
        lock.unlock();
        fireDue();
        lock.lock();
    }
}

} // namespace korvane::platform
