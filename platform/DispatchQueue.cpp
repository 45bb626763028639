#include "platform/DispatchQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace korvane::platform {

struct DispatchQueue::State {
    std::mutex mutex;
    std::condition_variable workAvailable;
    std::deque<Block> pending;
    bool closed = false;
};

namespace {

// The queues whose blocks the current thread is running, innermost first, as a chain
// through the runners' stack frames; a sync block runs on the caller's thread, so one
// thread can be inside several queues. A plain pointer, so that nothing of it is
// destroyed when the thread ends: a block may still run on a thread whose other
// thread-local objects are gone (the main thread during exit).
struct Running {
    const DispatchQueue::State* state;
    const Running* outer;
};
thread_local const Running* innermost = nullptr;

void runBlock(const DispatchQueue::State& state, const Block& block) {
    const Running running{&state, innermost};
    innermost = &running;
    struct Leave {
        const Running& running;
        ~Leave() { innermost = running.outer; }
    } leave{running};
    block();
}

bool popNext(DispatchQueue::State& state, Block& block, bool waitForWork) {
    std::unique_lock lock(state.mutex);
    if (waitForWork)
        state.workAvailable.wait(lock, [&] { return state.closed || !state.pending.empty(); });
    if (state.pending.empty())
        return false;
    block = std::move(state.pending.front());
    state.pending.pop_front();
    return true;
}

size_t runPending(DispatchQueue::State& state, bool waitForWork) {
    size_t ran = 0;
    Block block;
    while (popNext(state, block, waitForWork)) {
        runBlock(state, block);
        block = nullptr;
        ++ran;
    }
    return ran;
}

} // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(std::string label) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), true));
}

std::shared_ptr<DispatchQueue> DispatchQueue::createDrainedByHost(std::string label) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), false));
}

DispatchQueue::DispatchQueue(std::string label, bool ownThread)
    : label_(std::move(label)), drainedByHost_(!ownThread), state_(std::make_shared<State>()) {
    if (ownThread)
        worker_ = std::thread([state = state_] { runPending(*state, true); });
}

DispatchQueue::~DispatchQueue() {
    shutdown();
    // Released by one of its own blocks: the worker finishes on the shared state.
    std::lock_guard lock(workerMutex_);
    if (worker_.joinable())
        worker_.detach();
}

bool DispatchQueue::async(Block block) {
    if (!block)
        return false;
    // Notified under the lock: once it is released the block may already have run
    // and dropped the last owner of this queue.
    std::lock_guard lock(state_->mutex);
    if (state_->closed)
        return false;
    state_->pending.push_back(std::move(block));
    state_->workAvailable.notify_one();
    return true;
}

bool DispatchQueue::sync(const Block& block) {
    if (!block)
        return false;
    if (isCurrent()) {
        runBlock(*state_, block);
        return true;
    }
    // A barrier holds the queue while the caller runs the block.
    struct Handshake {
        std::mutex mutex;
        std::condition_variable changed;
        bool reached = false;
        bool released = false;
    };
    auto handshake = std::make_shared<Handshake>();
    const bool queued = async([handshake] {
        std::unique_lock lock(handshake->mutex);
        handshake->reached = true;
        handshake->changed.notify_all();
        handshake->changed.wait(lock, [&] { return handshake->released; });
    });
    if (!queued)
        return false;
    {
        std::unique_lock lock(handshake->mutex);
        handshake->changed.wait(lock, [&] { return handshake->reached; });
    }
    struct Release {
        Handshake& handshake;
        ~Release() {
            {
                std::lock_guard lock(handshake.mutex);
                handshake.released = true;
            }
            handshake.changed.notify_all();
        }
    } release{*handshake};
    runBlock(*state_, block);
    return true;
}

bool DispatchQueue::isCurrent() const {
    for (const Running* running = innermost; running; running = running->outer)
        if (running->state == state_.get())
            return true;
    return false;
}

size_t DispatchQueue::drain() {
    if (!drainedByHost_)
        return 0;
    return runPending(*state_, false);
}

void DispatchQueue::shutdown() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
    }
    state_->workAvailable.notify_all();
    if (isCurrent())
        return;
    if (drainedByHost_) {
        drain();
        return;
    }
    std::lock_guard lock(workerMutex_);
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
}

} // namespace korvane::platform
