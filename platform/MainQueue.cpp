#include "platform/MainQueue.h"

#include <mutex>
#include <thread>

namespace korvane::platform {

namespace {

std::mutex mainQueueMutex;
std::shared_ptr<DispatchQueue> theMainQueue;
// Static initialisation runs on the thread that starts the process.
const std::thread::id mainThreadId = std::this_thread::get_id();

} // namespace

std::shared_ptr<DispatchQueue> mainQueue() {
    std::lock_guard lock(mainQueueMutex);
    if (!theMainQueue)
        theMainQueue = DispatchQueue::createDrainedByHost("main");
    return theMainQueue;
}

bool isMainThread() {
    return std::this_thread::get_id() == mainThreadId;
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
