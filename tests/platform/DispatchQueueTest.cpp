/*
 * Pins down the threading rules of the serial queue, the main queue and the run-once guard. A
 * serial queue runs async blocks on its worker, while sync waits for its turn and then runs the
 * block on the calling thread. Shutdown drains what is queued, and the tests lean on that before
 * they read results. The main queue moves when its host drains it, so tests that block a worker on
 * it must keep draining.
 */
#include "platform/DispatchOnce.h"
#include "platform/DispatchQueue.h"
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using korvane::platform::DispatchOnce;
using korvane::platform::DispatchQueue;

TEST(DispatchQueue, RunsAsyncBlocksInSubmissionOrderOnItsOwnThread) {
    const auto queue = DispatchQueue::createSerial("fifo");
    EXPECT_EQ(queue->label(), "fifo");
    std::vector<int> order;
    std::atomic<bool> onCallerThread{false};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 100; ++i)
        queue->async([&, i] {
            order.push_back(i);
            // Or-ing keeps a single hit visible, since later blocks cannot clear the flag.
            onCallerThread = onCallerThread || std::this_thread::get_id() == caller;
        });
    // Shutdown returns after the queued blocks have run, so the plain vector can be read here
    // without a lock.
    queue->shutdown();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(onCallerThread);
}

TEST(DispatchQueue, SyncRunsOnTheCallersThreadAfterEarlierBlocksAndBeforeLaterOnes) {
    const auto queue = DispatchQueue::createSerial("sync");
    std::vector<int> order;
    std::thread::id ranOn;
    bool currentInside = false;
    // The sleep leaves this block unfinished when sync is called, so a sync that did not wait
    // would put 2 before 1.
    queue->async([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        order.push_back(1);
    });
    ASSERT_TRUE(queue->sync([&] {
        ranOn = std::this_thread::get_id();
        currentInside = queue->isCurrent();
        order.push_back(2);
        queue->async([&] { order.push_back(3); });
    }));
    queue->shutdown();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(currentInside);
    EXPECT_FALSE(queue->isCurrent());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(DispatchQueue, NestedSyncOnTheSameQueueRunsDirectly) {
    const auto outer = DispatchQueue::createSerial("outer");
    const auto inner = DispatchQueue::createSerial("inner");
    std::atomic<int> depth{0};
    outer->sync([&] {
        // Both queues count as current on this thread, the outer one too although it is not the
        // innermost. Waiting for either would deadlock, as this thread is already inside them.
        inner->sync([&] {
            EXPECT_TRUE(outer->isCurrent());
            EXPECT_TRUE(inner->isCurrent());
            outer->sync([&] { ++depth; });
            inner->sync([&] { ++depth; });
        });
    });
    // And from the worker's own thread.
    outer->async([&] { outer->sync([&] { ++depth; }); });
    outer->shutdown();
    EXPECT_EQ(depth.load(), 3);
}

TEST(DispatchQueue, ShutdownRunsWhatIsQueuedThenRefusesNewBlocks) {
    const auto queue = DispatchQueue::createSerial("drain");
    std::atomic<int> ran{0};
    // Holds the worker so that the ten blocks are probably still waiting when shutdown begins.
    queue->async([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    for (int i = 0; i < 10; ++i)
        queue->async([&] { ++ran; });
    queue->shutdown();
    EXPECT_EQ(ran.load(), 10);
    EXPECT_FALSE(queue->async([&] { ++ran; }));
    EXPECT_FALSE(queue->sync([&] { ++ran; }));
    queue->shutdown();
    EXPECT_EQ(ran.load(), 10);
}

TEST(DispatchQueue, SeveralThreadsMayShutItDownAtOnce) {
    const auto queue = DispatchQueue::createSerial("shared");
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i)
        queue->async([&] { ++ran; });
    std::vector<std::thread> threads;
    // Each of the four calls has to return, whichever of them gets to stop the worker.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { queue->shutdown(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(ran.load(), 5);
}

TEST(DispatchQueue, ShutdownFromItsOwnBlockAndReleaseByItsOwnBlockFinishTheRest) {
    std::atomic<int> ran{0};
    auto queue = DispatchQueue::createSerial("self");
    std::weak_ptr<DispatchQueue> weak = queue;
    // The shutdown waits for the second block to be queued.
    std::atomic<bool> secondQueued{false};
    // The weak pointer keeps the block from owning its queue. The spin is needed because a
    // shutdown before the second block was queued would refuse that block. Shutdown called on the
    // worker cannot wait for the block it is in, so it has to return and let the rest run.
    queue->async([&ran, &secondQueued, weak] {
        while (!secondQueued)
            std::this_thread::yield();
        if (auto self = weak.lock())
            self->shutdown();
        ++ran;
    });
    EXPECT_TRUE(queue->async([&ran] { ++ran; }));
    secondQueued = true;
    queue->shutdown();
    EXPECT_EQ(ran.load(), 2);

    // The last owner dropped inside a block: the worker outlives the queue object.
    std::atomic<bool> finished{false};
    auto holder = std::make_shared<std::shared_ptr<DispatchQueue>>(DispatchQueue::createSerial("released"));
    {
        const auto submitter = *holder;
        // The block shares the holder and waits until its own copy is the last. By then submitter
        // has left its scope, so holder->reset() drops the last owner of the queue on the queue's
        // own worker.
        submitter->async([holder, &finished] {
            while (holder.use_count() > 1)
                std::this_thread::yield();
            holder->reset();
            finished = true;
        });
    }
    holder.reset();
    while (!finished)
        std::this_thread::yield();
}

TEST(DispatchQueue, EmptyBlocksAreRefused) {
    const auto queue = DispatchQueue::createSerial("empty");
    EXPECT_FALSE(queue->async(nullptr));
    EXPECT_FALSE(queue->sync(nullptr));
}

class MainQueueTest : public ::testing::Test {
protected:
    // The main queue is shared by the whole process, so each test starts and ends with a reset.
    void SetUp() override { korvane::platform::resetMainQueueForTests(); }
    void TearDown() override { korvane::platform::resetMainQueueForTests(); }
};

TEST_F(MainQueueTest, RunsOnlyWhenTheHostDrainsIt) {
    const auto main = korvane::platform::mainQueue();
    EXPECT_EQ(main->label(), "main");
    std::vector<int> order;
    main->async([&] {
        order.push_back(1);
        main->async([&] { order.push_back(3); });
    });
    main->async([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    // Drain also runs the block queued while it is draining, hence 3 rather than 2.
    EXPECT_EQ(main->drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(main->drain(), 0u);
}

TEST_F(MainQueueTest, SyncToMainFromMainRunsDirectly) {
    const auto main = korvane::platform::mainQueue();
    bool ran = false;
    main->async([&] { main->sync([&] { ran = true; }); });
    main->drain();
    EXPECT_TRUE(ran);
}

TEST_F(MainQueueTest, SyncFromAWorkerWaitsForTheHostAndRunsOnTheWorker) {
    const auto main = korvane::platform::mainQueue();
    const auto worker = DispatchQueue::createSerial("worker");
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    std::thread::id workerThread;
    worker->async([&] {
        workerThread = std::this_thread::get_id();
        main->sync([&] { ranOn = std::this_thread::get_id(); });
        done = true;
    });
    // The worker is blocked in sync until the main queue reaches its turn, so waiting here without
    // draining would never end.
    while (!done) {
        main->drain();
        std::this_thread::yield();
    }
    worker->shutdown();
    EXPECT_EQ(ranOn, workerThread);
}

TEST_F(MainQueueTest, MainThreadWorkRunsAtOnceThereAndInTheQueuesOrderElsewhere) {
    using korvane::platform::runOnMainThreadAndWait;
    const auto main = korvane::platform::mainQueue();
    EXPECT_TRUE(korvane::platform::isMainThread());
    std::vector<int> order;
    main->async([&] { order.push_back(1); });
    // On the main thread this skips the queue, so 0 is recorded while 1 still waits. The worker's
    // block lines up behind 1, which gives 0, 1, 2.
    runOnMainThreadAndWait([&] { order.push_back(0); });
    EXPECT_EQ(order, (std::vector<int>{0}));

    const auto worker = DispatchQueue::createSerial("worker");
    std::atomic<bool> done{false};
    worker->async([&] {
        EXPECT_FALSE(korvane::platform::isMainThread());
        runOnMainThreadAndWait([&] { order.push_back(2); });
        done = true;
    });
    while (!done) {
        main->drain();
        std::this_thread::yield();
    }
    worker->shutdown();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainQueueTest, ResetRunsWhatIsQueuedAndGivesAFreshQueue) {
    const auto first = korvane::platform::mainQueue();
    bool ran = false;
    first->async([&] { ran = true; });
    korvane::platform::resetMainQueueForTests();
    EXPECT_TRUE(ran);
    // Holding first keeps the old queue alive, so the new one cannot turn up at the same address.
    EXPECT_NE(korvane::platform::mainQueue(), first);
    EXPECT_FALSE(first->async([] {}));
}

TEST(DispatchOnce, RunsTheBlockOnceAcrossThreads) {
    DispatchOnce once;
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { once.run([&] { ++ran; }); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(ran.load(), 1);
}

} // namespace
