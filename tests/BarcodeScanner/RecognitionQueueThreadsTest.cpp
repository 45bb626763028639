/*
 * Drives one recognition context from three threads at once: a camera that answers frame requests,
 * a thread that posts background and active notifications, and the test's own thread, which swaps
 * owners and settings. The scripted engine counts frames and session references, and the owners
 * count their callbacks. The totals are compared only after both threads are joined and the
 * context is destroyed, when nothing can change them any more.
 */
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "ScriptedEngine.h"

#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using korvane::platform::PixelBuffer;
using korvane::platform::SampleBuffer;

// A camera on a thread of its own that delivers one frame per request, as the capture
// device does, until it has delivered its share or is told to finish.
class ThreadCamera : public KVSampleBufferSource {
public:
    explicit ThreadCamera(int frames) : remaining_(frames) {}

    void requestNextSampleBuffer() override {
        std::lock_guard lock(mutex_);
        // Requests are counted instead of flagged, so one that arrives while a frame is being
        // delivered is still served afterwards.
        ++requests_;
        wake_.notify_one();
    }

    void finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        wake_.notify_one();
    }

    // Runs on the camera's thread until the frames are used up or finish() is called. The context
    // is held by reference, so the thread must be joined before the context goes.
    void run(KVThreadedRecognitionContext& context) {
        const auto pixels = PixelBuffer::createBiPlanar(32, 32);
        std::unique_lock lock(mutex_);
        while (remaining_ > 0) {
            wake_.wait(lock, [this] { return requests_ > 0 || finished_; });
            // Finishing wins over requests still waiting: they are dropped and the remaining
            // frames are not delivered.
            if (finished_)
                return;
            --requests_;
            --remaining_;
            // The mutex is free during delivery, so a request made meanwhile can be counted. A
            // request made from inside the call would otherwise deadlock, as std::mutex is not
            // recursive.
            lock.unlock();
            context.processSampleBufferAsync(std::make_shared<SampleBuffer>(SampleBuffer{pixels, {}, {}}));
            lock.lock();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    int requests_ = 0;
    int remaining_;
    bool finished_ = false;
};

class CountingOwner : public KVRecognitionContextOwner {
public:
    void contextAcquired() override { ++acquired; }
    void contextLost() override { ++lost; }
    void handleSessionResults(KBSScanSession& session, const SampleBuffer&) override {
        results += static_cast<int>(session.newlyRecognizedCodes().size());
    }
    void recognitionDidFail(const std::string&) override { ++failures; }
    void recoveredFromError() override {}

    std::atomic<int> acquired{0};
    std::atomic<int> lost{0};
    std::atomic<int> results{0};
    std::atomic<int> failures{0};
};

// The picker's thread, the camera's thread and the application's notifications all
// reach the context at once; every engine call stays on its queue.
TEST(RecognitionQueueThreads, CameraPickerAndApplicationEventsMeetOnTheQueue) {
    // Declared before the context, and so destroyed after it.
    ScriptedEngine engine;
    engine.setCodes({engine.makeCode(ScriptedEngine::Code().withBytes("frame"))});
    auto settings = KBSScanSettings::defaultSettings();
    settings->targetFrameRate = 1e9f;
    const auto camera = std::make_shared<ThreadCamera>(300);
    const auto owners = std::vector{std::make_shared<CountingOwner>(), std::make_shared<CountingOwner>()};
    {
        KVThreadedRecognitionContext context({settings, nullptr});
        context.applySettingsAsync(*settings);
        context.setSampleBufferSourceAsync(camera);
        context.startFrameSequenceAsync();
        context.acquireAsync(owners[0]);
        context.resumeScanningAsync();

        std::thread cameraThread([&] { camera->run(context); });
        std::thread applicationThread([] {
            auto& center = korvane::platform::NotificationCenter::defaultCenter();
            for (int i = 0; i < 50; ++i) {
                center.post({korvane::platform::applicationDidEnterBackgroundNotification, nullptr, {}});
                center.post({korvane::platform::applicationDidBecomeActiveNotification, nullptr, {}});
            }
        });
        // Even rounds use owners[0] and odd rounds owners[1], so the first round acquires again
        // for the owner that already has the context.
        for (int round = 0; round < 40; ++round) {
            const auto& owner = owners[round % 2];
            const uint32_t token = context.acquireAsync(owner);
            context.setCodeDirectionHintAsync(round % 2 ? KV_CODE_DIRECTION_HORIZONTAL : KV_CODE_DIRECTION_VERTICAL);
            if (round % 10 == 5)
                context.applySettingsAsync(*settings);
            // The picker reads the scanning flag from its own thread.
            [[maybe_unused]] const bool scanning = context.scanSession()->isScanning();
            // Rounds 7, 15, 23, 31 and 39 release with the token of their own acquisition; all are
            // odd, so it is owners[1] each time.
            if (round % 8 == 7)
                context.releaseAsync(owner, token);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Once joined, this thread can post no background notification after the active one below.
        applicationThread.join();
        // Frames flow again however the notifications interleaved.
        korvane::platform::NotificationCenter::defaultCenter().post(
            {korvane::platform::applicationDidBecomeActiveNotification, nullptr, {}});
        context.resumeScanningAsync();
        // However loaded the machine, until a frame got through; the expectation below
        // fails if none ever does.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (engine.framesProcessed() == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The camera may be asleep waiting for a request; without this wake-up the join could
        // hang.
        camera->finish();
        cameraThread.join();
        context.releaseSync(owners[1], 0);
    }
    // One acquisition before the loop and 40 inside it, each reported once: 1 + 40 = 41.
    EXPECT_EQ(owners[0]->acquired + owners[1]->acquired, 41);
    EXPECT_GT(engine.framesProcessed(), 0);
    // The camera has 300 frames to give; fewer may be processed, but none twice.
    EXPECT_LE(engine.framesProcessed(), 300);
    EXPECT_EQ(owners[0]->failures + owners[1]->failures, 0);
    EXPECT_EQ(engine.sessionReferences(), 0);
}

} // namespace
