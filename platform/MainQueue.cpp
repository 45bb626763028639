#include "platform/MainQueue.h"

#include <mutex>

namespace korvane::platform {

namespace {

std::mutex mainQueueMutex;
std::shared_ptr<DispatchQueue> theMainQueue;

} // namespace

std::shared_ptr<DispatchQueue> mainQueue() {
    std::lock_guard lock(mainQueueMutex);
    if (!theMainQueue)
        theMainQueue = DispatchQueue::createDrainedByHost("main");
    return theMainQueue;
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
