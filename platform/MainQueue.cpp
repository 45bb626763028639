/*
 * Creates the main queue on first use and lets other threads run work on it and wait. The mutex
 * guards only the pointer and is released before a queue is drained or shut down. Other threads
 * wait by blocking, but the main thread has to keep draining its queue while it waits.
 */
#include "platform/MainQueue.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korvane::platform {

namespace {

std::mutex mainQueueMutex;
// Allocated once and not deleted, so it stays usable while other statics are destroyed at exit.
std::shared_ptr<DispatchQueue>& theMainQueue = *new std::shared_ptr<DispatchQueue>;

} // namespace

std::shared_ptr<DispatchQueue> mainQueue() {
    std::lock_guard lock(mainQueueMutex);
    if (!theMainQueue)
        theMainQueue = DispatchQueue::createDrainedByHost("main");
    return theMainQueue;
}

bool isMainThread() {
    // The first thread's id is the process's.
    return gettid() == getpid();
}

void runOnMainThreadAndWait(const Block& block) {
    if (isMainThread())
        block();
    else
        mainQueue()->sync(block);
}

void waitForQueueServingMainThread(DispatchQueue& queue) {
    if (queue.isCurrent())
        return;
    if (!isMainThread()) {
        queue.sync([] {});
        return;
    }
    struct Marker {
        std::mutex mutex;
        std::condition_variable changed;
        bool reached = false;
    };
    // Shared with the block, because this function can return as soon as reached is set, while the
    // block has yet to call notify_all.
    const auto marker = std::make_shared<Marker>();
    const bool queued = queue.async([marker] {
        {
            std::lock_guard lock(marker->mutex);
            marker->reached = true;
        }
        marker->changed.notify_all();
    });
    if (!queued)
        return;
    // Main-queue work comes from other threads without waking this one, so look for it often.
    constexpr auto kServeInterval = std::chrono::milliseconds(1);
    const auto main = mainQueue();
    for (;;) {
        {
            std::unique_lock lock(marker->mutex);
            if (marker->changed.wait_for(lock, kServeInterval, [&marker] { return marker->reached; }))
                return;
        }
        main->drain();
    }
}

void resetMainQueueForTests() {
    std::shared_ptr<DispatchQueue> old;
    {
        // Only the swap happens under the lock: blocks run by the shutdown may call mainQueue(),
        // which takes the same mutex.
        std::lock_guard lock(mainQueueMutex);
        old.swap(theMainQueue);
    }
    if (old)
        old->shutdown();
}

} // namespace korvane::platform
