#include "platform/MainQueue.h"

#include <unistd.h>

#include <mutex>

namespace korvane::platform {

namespace {

std::mutex mainQueueMutex;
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

void resetMainQueueForTests() {
    std::shared_ptr<DispatchQueue> old;
    {
        std::lock_guard lock(mainQueueMutex);
        old.swap(theMainQueue);
    }
    if (old)
        old->shutdown();
}

} // namespace korvane::platform
