#pragma once

#include "platform/DispatchQueue.h"

#include <memory>

namespace korvane::platform {

// The process's main queue: host-drained, labelled "main". The host's loop (a
// window, or a test) calls drain() on it.
std::shared_ptr<DispatchQueue> mainQueue();

// True on the process's first thread, which runs the host's loop and so drains the
// main queue: the thread that user-interface work belongs to.
bool isMainThread();

// Runs the block as main-thread work: at once on the main thread, otherwise in the
// main queue's order, the caller waiting until the host's loop reaches it.
void runOnMainThreadAndWait(const Block& block);

// Waits until the queue has run the blocks it holds now. On the main thread the main
// queue's blocks run meanwhile, so that a block of the queue that waits for the main
// thread (runOnMainThreadAndWait) cannot deadlock with the waiting. Returns at once on the
// queue itself or once it is shut down.
void waitForQueueServingMainThread(DispatchQueue& queue);

// Shuts the main queue down (running what it holds) and starts a fresh one, so that
// each test begins with an empty main queue.
void resetMainQueueForTests();

} // namespace korvane::platform
