/*
 * Drives the recognition context from outside and checks what it tells its owner, its frame source
 * and the engine. Tests queue work with the Async methods, wait with flush(), and then compare
 * recorded events and counts. The scripted engine decides the status of each frame, so failures,
 * dropped frames and recoveries can be produced in a chosen order. Most state is written on the
 * recognition queue, which is why a test flushes before it reads.
 */
#include "BarcodeScanner/KBSContextFactory.h"
#include "BarcodeScanner/KVImageDescriptionForImageBuffer.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "ScriptedEngine.h"

#include "korvane/kv_image.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using korvane::platform::PixelBuffer;
using korvane::platform::SampleBuffer;

// Writes down what the context tells its owner, in order.
class RecordingOwner : public KVRecognitionContextOwner {
public:
    // The name prefixes every event, which keeps two owners apart in the expected lists.
    explicit RecordingOwner(std::string name) : name_(std::move(name)) {}

    void contextAcquired() override { note("acquired"); }
    void contextLost() override {
        lostOn = std::this_thread::get_id();
        note("lost");
    }
    void handleSessionResults(KBSScanSession& session, const SampleBuffer& buffer) override {
        // Stays false after a single buffer arrives unlocked. It starts true, so it says something
        // only once results have been delivered.
        locked_ = locked_ && buffer.pixelBuffer->lockCount() > 0;
        sessionSeen_ = &session;
        note("results");
    }
    void recognitionDidFail(const std::string& message) override { note("fail " + message); }
    void recoveredFromError() override { note("recovered"); }

    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool pixelsWereLocked() const { return locked_; }
    std::thread::id lostOn;
    KBSScanSession* sessionSeen() const { return sessionSeen_; }

private:
    // Events can come from the recognition queue or, after releaseSync, from the caller's thread,
    // so the list is guarded.
    void note(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(name_ + " " + event);
    }

    std::string name_;
    std::mutex mutex_;
    std::vector<std::string> events_;
    bool locked_ = true;
    KBSScanSession* sessionSeen_ = nullptr;
};

// Counts requests without delivering anything; tests send frames themselves. The counter is atomic
// because the queue raises it while the test thread reads and resets it.
class CountingSource : public KVSampleBufferSource {
public:
    void requestNextSampleBuffer() override { ++requests; }
    std::atomic<int> requests{0};
};

class ThreadedRecognitionContextTest : public ::testing::Test {
protected:
    ThreadedRecognitionContextTest() {
        // A target no gap between frames misses, so that only the tests that want the
        // rate limit to refuse see it refuse.
        settings->targetFrameRate = 1e9f;
        // Queues settings, source and sequence start but no resume, so each test begins with a
        // paused context.
        context.applySettingsAsync(*settings);
        context.setSampleBufferSourceAsync(source);
        context.startFrameSequenceAsync();
    }

    void scanning() {
        context.resumeScanningAsync();
        flush();
        // The resume itself asks for one frame. Clearing the count after the flush leaves tests
        // with only the requests their own frames cause.
        source->requests = 0;
    }
    // Each call wraps the same pixels in a new sample buffer, so the lock count of pixels covers
    // all frames of a test.
    void frame() { context.processSampleBufferAsync(std::make_shared<SampleBuffer>(SampleBuffer{pixels, {}, {}})); }
    // An empty block run synchronously: it returns only once the work queued before it is
    // finished.
    void flush() { context.queue()->sync([] {}); }

    // First member, so it is installed before the context is built and removed only after the
    // context is destroyed. The settings likewise precede the context, whose initializer uses
    // them.
    ScriptedEngine engine;
    std::shared_ptr<KBSScanSettings> settings = KBSScanSettings::defaultSettings();
    KVThreadedRecognitionContext context{KVEngineSetupParams{settings, nullptr}};
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
    std::shared_ptr<PixelBuffer> pixels = PixelBuffer::createBiPlanar(64, 48);
};

TEST_F(ThreadedRecognitionContextTest, PausedFramesAreDroppedWithoutAskingForMore) {
    const auto owner = std::make_shared<RecordingOwner>("A");
    context.acquireAsync(owner);
    frame();
    flush();
    EXPECT_EQ(engine.framesProcessed(), 0);
    // A paused context drops the frame and asks for no other, so the flow stops until a resume
    // starts it again.
    EXPECT_EQ(source->requests, 0);

    context.resumeScanningAsync();
    flush();
    EXPECT_EQ(source->requests, 1);
    EXPECT_TRUE(context.scanSession()->isScanning());
    for (int i = 0; i < 2; ++i) {
        frame();
        flush();
    }
    EXPECT_EQ(engine.framesProcessed(), 2);
    // One request from the resume plus one after each of the two frames makes 3.
    EXPECT_EQ(source->requests, 3);
    EXPECT_TRUE(owner->pixelsWereLocked());
    EXPECT_EQ(owner->sessionSeen(), context.scanSession().get());
    // Locked while the owner looked at it, and unlocked again once the frame was done.
    EXPECT_EQ(pixels->lockCount(), 0);
    EXPECT_EQ(owner->events(), (std::vector<std::string>{"A acquired", "A recovered", "A results", "A results"}));

    context.pauseScanningAsync();
    frame();
    flush();
    EXPECT_EQ(engine.framesProcessed(), 2);
    // The request flag is cleared when the queue takes up the pause; it does not stay set while
    // paused.
    EXPECT_FALSE(context.scanSession()->pauseRequested());
}

// The camera lends one frame per request. A frame already queued asks for the next when
// it is done, so a resume or an earlier frame that asked as well would let a second frame
// in, and every frame after would be one taken during the work on the one before.
TEST_F(ThreadedRecognitionContextTest, AQueuedFrameLeavesTheAskingToTheLastOne) {
    const auto owner = std::make_shared<RecordingOwner>("A");
    context.acquireAsync(owner);
    // The steps build on each other: the first leaves the context scanning, which the second
    // relies on, and the third pauses and resumes it. In each, a later queued frame takes over the
    // asking, so one request is expected however much was queued.
    const struct {
        const char* what;
        std::function<void()> queue;
        int framesProcessed;
    } cases[] = {
        {"a frame that came before the resume was taken up", [&] {
             context.resumeScanningAsync();
             frame();
         }, 1},
        {"two frames queued together", [&] {
             frame();
             frame();
         }, 2},
        {"a frame dropped while paused, then a resume with a frame behind it", [&] {
             context.pauseScanningAsync();
             frame();
             context.resumeScanningAsync();
             frame();
         }, 1},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.what);
        // The engine's counter runs on across the steps, so only the difference counts.
        const int before = engine.framesProcessed();
        source->requests = 0;
        // Held, the queue takes up nothing until all of the step is queued.
        context.queue()->sync(step.queue);
        flush();
        EXPECT_EQ(engine.framesProcessed() - before, step.framesProcessed);
        EXPECT_EQ(source->requests, 1);
    }
}

TEST_F(ThreadedRecognitionContextTest, FailuresAreReportedOncePerChange) {
    const auto owner = std::make_shared<RecordingOwner>("A");
    context.acquireAsync(owner);
    scanning();
    // Status 3 between failures changes nothing: the second 4 is still the same failure.
    engine.scriptStatuses({4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 1, 1, 5, 2});
    korvane::platform::LogCapture log;
    for (int i = 0; i < 15; ++i) {
        frame();
        flush();
    }
    const std::string unsupported = "Error 4: The provided image data is not supported by the recognition context.";
    EXPECT_EQ(owner->events(),
              (std::vector<std::string>{"A acquired", "A fail " + unsupported, "A recovered", "A results",
                                        "A results",
                                        "A fail Error 5: The provided image data has missing or incompatible "
                                        "properties.",
                                        "A fail Error 2: The context encountered an internal error. Please report "
                                        "a bug."}));
    // One line for each reported failure, 4, 5 and 2, and none for the repeats.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], unsupported);
    // Failed frames ask for the next one too; otherwise a single bad frame would stop the flow.
    EXPECT_EQ(source->requests, 15);
}

TEST_F(ThreadedRecognitionContextTest, FramesOutsideASequenceAreDroppedSilently) {
    const auto owner = std::make_shared<RecordingOwner>("A");
    context.acquireAsync(owner);
    scanning();
    context.endFrameSequenceAsync();
    // The scripted engine does not track sequences when it picks a status, so the 3s must be
    // queued by hand. Both are used up by the next two frames, and the frame after the restart
    // gets the default 1.
    engine.scriptStatuses({3, 3});
    frame();
    frame();
    flush();
    EXPECT_EQ(owner->events(), (std::vector<std::string>{"A acquired"}));
    context.startFrameSequenceAsync();
    frame();
    flush();
    EXPECT_EQ(owner->events(), (std::vector<std::string>{"A acquired", "A recovered", "A results"}));
}

TEST_F(ThreadedRecognitionContextTest, AFrameDroppedAfterASuccessBringsNoResults) {
    // The session still holds the successful frame's new codes: handed over again, they
    // would reach the host twice.
    const auto owner = std::make_shared<RecordingOwner>("A");
    context.acquireAsync(owner);
    scanning();
    // Four frames but two deliveries: only the frames with status 1 bring results. The 3s are not
    // failures, so the last frame brings no second recovery.
    engine.scriptStatuses({1, 3, 3, 1});
    for (int i = 0; i < 4; ++i)
        frame();
    flush();
    EXPECT_EQ(owner->events(), (std::vector<std::string>{"A acquired", "A recovered", "A results", "A results"}));
}

TEST_F(ThreadedRecognitionContextTest, EveryAcquisitionStartsWithARecovery) {
    const auto owner = std::make_shared<RecordingOwner>("A");
    context.acquireAsync(owner);
    scanning();
    frame();
    // The same owner again: it hears "acquired" without "lost", and its next successful frame
    // starts with a recovery although nothing failed.
    context.acquireAsync(owner);
    frame();
    flush();
    EXPECT_EQ(owner->events(), (std::vector<std::string>{"A acquired", "A recovered", "A results", "A acquired",
                                                         "A recovered", "A results"}));
}

TEST_F(ThreadedRecognitionContextTest, OnlyTheLatestTokenReleases) {
    const auto a = std::make_shared<RecordingOwner>("A");
    const auto b = std::make_shared<RecordingOwner>("B");
    const uint32_t tokenA = context.acquireAsync(a);
    const uint32_t tokenB = context.acquireAsync(b);
    EXPECT_EQ(tokenB, tokenA + 1);
    // The second acquisition has already told A that it lost the context, so this late release
    // must neither repeat that nor take the context from B.
    context.releaseAsync(a, tokenA);
    // Another owner's release with the right token does nothing either.
    context.releaseAsync(a, tokenB);
    flush();
    EXPECT_EQ(a->events(), (std::vector<std::string>{"A acquired", "A lost"}));
    EXPECT_EQ(b->events(), (std::vector<std::string>{"B acquired"}));

    const uint32_t again = context.acquireAsync(b);
    // An older token of the current owner is stale as well. Otherwise a delayed release could undo
    // a newer acquisition by the same owner.
    context.releaseSync(b, tokenB);
    EXPECT_EQ(b->events(), (std::vector<std::string>{"B acquired", "B acquired"}));
    context.releaseSync(b, again);
    EXPECT_EQ(b->events(), (std::vector<std::string>{"B acquired", "B acquired", "B lost"}));
    // On the caller's thread, so that a main thread waiting here can serve the owner.
    EXPECT_EQ(b->lostOn, std::this_thread::get_id());

    // Without an owner, successful frames go nowhere.
    scanning();
    frame();
    flush();
    // The frame is still processed; just nobody is told.
    EXPECT_EQ(engine.framesProcessed(), 1);
}

TEST_F(ThreadedRecognitionContextTest, QueuedSettingsReplaceEarlierHints) {
    scanning();
    context.setCodeDirectionHintAsync(KV_CODE_DIRECTION_VERTICAL);
    // Queued after the hint, the settings replace it as a whole, so the vertical hint must not be
    // what the scanner finally gets.
    context.applySettingsAsync(*settings);
    frame();
    flush();
    const size_t before = engine.appliedHints().size();
    ASSERT_GE(before, 1u);
    EXPECT_NE(engine.appliedHints().back(), KV_CODE_DIRECTION_VERTICAL);

    // Two changes and two frames, yet a single application: changes are gathered until a frame
    // comes, and the second frame finds nothing new.
    context.setCodeDirectionHintAsync(KV_CODE_DIRECTION_LEFT_TO_RIGHT);
    context.setCameraFocusModeAsync(KV_CAMERA_FOCUS_MODE_AUTO);
    frame();
    frame();
    flush();
    // Applied once, before the first frame after the change.
    ASSERT_EQ(engine.appliedHints().size(), before + 1);
    EXPECT_EQ(engine.appliedHints().back(), KV_CODE_DIRECTION_LEFT_TO_RIGHT);
}

TEST_F(ThreadedRecognitionContextTest, RefusedFramesStillApplySettingsAndAskForMore) {
    // At a target rate of 0 the first frame passes and the following ones are refused until a
    // resume.
    settings->targetFrameRate = 0;
    context.applySettingsAsync(*settings);
    scanning();
    frame();
    flush();
    EXPECT_EQ(engine.framesProcessed(), 1);
    const size_t applied = engine.appliedHints().size();
    context.setCodeDirectionHintAsync(KV_CODE_DIRECTION_TOP_TO_BOTTOM);
    frame();
    flush();
    EXPECT_EQ(engine.framesProcessed(), 1);
    // The refused frame still handed the new hint to the scanner, even though the engine never
    // processed it.
    EXPECT_EQ(engine.appliedHints().size(), applied + 1);
    // One request from each frame, the refused one included, so the source keeps delivering.
    EXPECT_EQ(source->requests, 2);
    // A resume lets the next frame through.
    context.resumeScanningAsync();
    frame();
    flush();
    EXPECT_EQ(engine.framesProcessed(), 2);
}

TEST_F(ThreadedRecognitionContextTest, BackgroundFramesAreSkipped) {
    scanning();
    using korvane::platform::NotificationCenter;
    NotificationCenter::defaultCenter().post({korvane::platform::applicationDidEnterBackgroundNotification, nullptr, {}});
    frame();
    flush();
    EXPECT_EQ(engine.framesProcessed(), 0);
    // Unlike a paused frame, one skipped in the background asks for the next, so scanning goes on
    // by itself once the application is active again.
    EXPECT_EQ(source->requests, 1);
    NotificationCenter::defaultCenter().post({korvane::platform::applicationDidBecomeActiveNotification, nullptr, {}});
    frame();
    flush();
    EXPECT_EQ(engine.framesProcessed(), 1);
}

TEST_F(ThreadedRecognitionContextTest, SessionCommandsRunOnTheQueue) {
    context.clearSessionAsync();
    bool paused = false;
    bool resumed = false;
    // The callbacks write to locals by reference, so the flush below must come before the test
    // reads them or returns.
    context.pauseScanningAsync([&] { paused = context.queue()->isCurrent(); });
    context.resumeScanningAsync([&] { resumed = context.queue()->isCurrent(); });
    // These five calls have no expectation of their own; the flush only shows that the queue gets
    // through them.
    context.setRestrictedScanAreaAsync(KBSScanAreaSettings::defaultLandscapeSettings());
    context.setCaseLocationHintAsync({0.4f, 0.35f, 0.2f, 0.65f}, {0.3f, 0, 0.4f, 1}, {0.4f, 0, 0.2f, 1});
    context.reportCameraFacingDirectionAsync(KV_CAMERA_FACING_DIRECTION_FRONT);
    context.forceUnloadBlurryTablesAsync();
    context.forceReleaseLocalizationResourcesAsync();
    flush();
    EXPECT_EQ(engine.sessionClears(), 1);
    EXPECT_TRUE(paused && resumed);
}

// The engine handles go only after the queued work is done.
TEST(ThreadedRecognitionContextShutdown, DrainsTheQueueBeforeReleasingTheEngine) {
    // Lives outside the inner block, so its counters can be read after the context has been
    // destroyed.
    ScriptedEngine engine;
    auto settings = KBSScanSettings::defaultSettings();
    settings->targetFrameRate = 1e9f;
    auto pixels = PixelBuffer::createBiPlanar(32, 32);
    int completions = 0;
    {
        KVThreadedRecognitionContext context({settings, nullptr});
        context.applySettingsAsync(*settings);
        context.startFrameSequenceAsync();
        context.resumeScanningAsync();
        for (int i = 0; i < 50; ++i)
            context.processSampleBufferAsync(std::make_shared<SampleBuffer>(SampleBuffer{pixels, {}, {}}));
        // Queued behind the 50 frames, so it pauses only after they are processed. Nothing waits
        // here: leaving the block destroys the context, and that must finish the queue.
        context.pauseScanningAsync([&] { ++completions; });
    }
    EXPECT_EQ(engine.framesProcessed(), 50);
    // A smaller number would mean that the scanner was released while frames were still waiting.
    EXPECT_EQ(engine.framesAtScannerRelease(), 50);
    EXPECT_EQ(completions, 1);
    // Every retain of the session has been matched by a release once the context is gone.
    EXPECT_EQ(engine.sessionReferences(), 0);
}

TEST(ThreadedRecognitionContextInstance, StartsFromTheEngineDefaultsWithoutSettings) {
    ScriptedEngine engine;
    KVThreadedRecognitionContext context({nullptr, nullptr});
    context.applySettingsAsync(*KBSScanSettings::defaultSettings());
    context.queue()->sync([] {});
    // One application is expected although no frame was ever queued.
    EXPECT_EQ(engine.appliedHints().size(), 1u);
}

TEST(ThreadedRecognitionContextInstance, IsBuiltOnceFromTheFirstParameters) {
    auto first = KBSScanSettings::defaultSettings();
    auto second = KBSScanSettings::defaultSettings();
    const auto context = KVThreadedRecognitionContext::getContext({first, nullptr});
    // The second settings are ignored and the same object comes back, so later callers cannot
    // configure the context through these parameters.
    EXPECT_EQ(KVThreadedRecognitionContext::getContext({second, nullptr}), context);
    EXPECT_EQ(context->queue()->label(), "com.korvane.recognition-queue");
}

// A tracker that notes what the context asks of it.
class RecordingTracker : public KVSessionObjectTracker {
public:
    void enableTracking() override { events.push_back("enable"); }
    void disableTracking() override { events.push_back("disable"); }
    void reset() override { events.push_back("reset"); }
    std::map<long, std::shared_ptr<KBSTrackedCode>> trackedCodes() const override { return {}; }
    std::vector<std::string> events;
};

TEST(ThreadedRecognitionContextTracking, PolytraceSettingsMakeAndSwitchTheTracker) {
    ScriptedEngine engine;
    auto settings = KBSScanSettings::defaultSettings();
    auto tracker = std::make_shared<RecordingTracker>();
    int made = 0;
    KvOpaqueRecognitionContext* madeFor = nullptr;
    // The factory receives the engine's context and is expected to run only when tracking is first
    // wanted, hence the counter.
    KVThreadedRecognitionContext context({settings, [&](KvOpaqueRecognitionContext* engineContext) {
                                              ++made;
                                              madeFor = engineContext;
                                              return tracker;
                                          }});
    context.applySettingsAsync(*settings);
    settings->setPolytraceEnabled(true);
    context.applySettingsAsync(*settings);
    context.applySettingsAsync(*settings);
    context.endFrameSequenceAsync();
    settings->setPolytraceEnabled(false);
    context.applySettingsAsync(*settings);
    context.queue()->sync([] {});
    EXPECT_EQ(made, 1);
    EXPECT_NE(madeFor, nullptr);
    // Trace: the first application, with polytrace off, does nothing. Each of the two with it on
    // enables the tracker, but only the first of them makes it. Ending the sequence resets it, and
    // switching polytrace off disables it.
    EXPECT_EQ(tracker->events, (std::vector<std::string>{"enable", "enable", "reset", "disable"}));
    // Disabling keeps the tracker attached to the session, so it need not be made again.
    EXPECT_EQ(context.scanSession()->objectTracker(), tracker);
}

TEST(ImageDescription, DescribesThePlanesFromTheBigEndianHeader) {
    const auto buffer = PixelBuffer::createBiPlanar(1920, 1080);
    // A header as another camera lays it out: luma at 64, chroma after 1080 rows.
    const uint32_t values[] = {64, 1920, 64 + 1920 * 1080, 1920};
    uint8_t* header = buffer->baseAddress();
    // Writes each number with its highest byte first: 1920 is 0x780 and becomes 00 00 07 80.
    // Shifting by 24, 16, 8 and 0 gives this order on any host.
    for (int i = 0; i < 4; ++i)
        for (int byte = 0; byte < 4; ++byte)
            header[i * 4 + byte] = static_cast<uint8_t>(values[i] >> (24 - 8 * byte));
    KvOpaqueImageDescription* description = KVImageDescriptionForImageBuffer(*buffer);
    EXPECT_EQ(kv_image_description_get_layout(description), KV_IMAGE_LAYOUT_YPCBCR_420_BIPLANAR);
    EXPECT_EQ(kv_image_description_get_width(description), 1920u);
    EXPECT_EQ(kv_image_description_get_height(description), 1080u);
    EXPECT_EQ(kv_image_description_get_first_plane_offset(description), 64u);
    EXPECT_EQ(kv_image_description_get_first_plane_row_bytes(description), 1920u);
    EXPECT_EQ(kv_image_description_get_second_plane_offset(description), 64u + 1920u * 1080u);
    EXPECT_EQ(kv_image_description_get_second_plane_row_bytes(description), 1920u);
    // The size comes from the buffer as a whole, not from the header's numbers.
    EXPECT_EQ(kv_image_description_get_memory_size(description), buffer->dataSize());
    // The description belongs to the caller, who has to release it.
    kv_image_description_release(description);
}

TEST(AppStateObserver, FollowsTheLastNotification) {
    using korvane::platform::NotificationCenter;
    KVAppStateObserver observer;
    EXPECT_FALSE(observer.isInBackground());
    // The state is read straight after the post with no queue to wait for, so the observer must
    // have been told by the time post returns.
    NotificationCenter::defaultCenter().post({korvane::platform::applicationDidEnterBackgroundNotification, nullptr, {}});
    EXPECT_TRUE(observer.isInBackground());
    NotificationCenter::defaultCenter().post({korvane::platform::applicationDidBecomeActiveNotification, nullptr, {}});
    EXPECT_FALSE(observer.isInBackground());
}

} // namespace
