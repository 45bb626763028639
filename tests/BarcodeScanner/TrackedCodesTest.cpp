/*
 * Checks how KBSObjectTracker turns the engine's reports into a map from tracking id to shared
 * code object. A scripted engine plays the appeared, updated, predicted and lost reports one at a
 * time, and the tests read the tracker's maps and code objects after each step. Reports take
 * effect only while tracking is enabled, and an object that has been recognized is kept through
 * frames without data and through a loss. The last test uses a real recognition context instead,
 * to cover an engine tracker that outlives its wrapper.
 */
#include "BarcodeScanner/Code128Frame.h"
#include "BarcodeScanner/KBSObjectTracker.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "BarcodeScanner/ScriptedEngine.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kId = 7;
const KvQuadrilateral kMeasured{{10, 10}, {50, 10}, {50, 30}, {10, 30}};
// kMeasured shifted by 4 in x, so a location left over from an earlier report fails the
// comparison.
const KvQuadrilateral kMoved{{14, 10}, {54, 10}, {54, 30}, {14, 30}};

// The corners must stay in the order top left, top right, bottom right, bottom left, because the
// comparison is corner by corner.
KBSQuadrilateral corners(const KvQuadrilateral& q) {
    const auto point = [](const KvPoint& p) { return KBSPoint{double(p.x), double(p.y)}; };
    return {point(q.top_left), point(q.top_right), point(q.bottom_right), point(q.bottom_left)};
}

// One tracked code as the engine reports it: only located, or recognized with its data.
class TrackedCodesTest : public ::testing::Test {
protected:
    KvOpaqueBarcode* located(const KvQuadrilateral& location = kMeasured) {
        return engine.makeCode(ScriptedEngine::Code().withRecognized(false).withTrackingId(kId).withLocation(location));
    }
    KvOpaqueBarcode* recognized(const KvQuadrilateral& location = kMeasured) {
        return engine.makeCode(
            ScriptedEngine::Code().withBytes("4711").withUtf8("4711").withTrackingId(kId).withLocation(location));
    }
    // Null when no code with kId is tracked. The local map keeps find and end on the same
    // container.
    std::shared_ptr<KBSTrackedCode> shown() {
        const auto codes = tracker->trackedCodes();
        const auto found = codes.find(kId);
        return found == codes.end() ? nullptr : found->second;
    }

    // Declared before the tracker, so it is built first and destroyed last, and the tracker's
    // release still reaches it.
    ScriptedEngine engine;
    std::shared_ptr<KBSObjectTracker> tracker = KBSObjectTracker::create(nullptr);
};

TEST_F(TrackedCodesTest, ALocatedCodeTurnsRecognizedWithOneJump) {
    tracker->enableTracking();
    engine.reportAppeared(located());
    // ASSERT rather than EXPECT, because the next lines dereference the pointer.
    ASSERT_TRUE(shown());
    EXPECT_FALSE(shown()->isRecognized());
    EXPECT_EQ(shown()->trackedLocation, corners(kMeasured));

    // The first report with data turns the animation off for this one frame. The next report turns
    // it on again, on the same object.
    engine.reportUpdated(recognized(kMoved));
    const auto first = shown();
    EXPECT_EQ(first->data(), "4711");
    EXPECT_FALSE(first->shouldAnimateFromPreviousToNextState) << "the first recognized frame jumps";
    EXPECT_EQ(first->location(), corners(kMoved));

    engine.reportUpdated(recognized());
    EXPECT_EQ(shown(), first) << "the recognized code object is kept";
    EXPECT_TRUE(shown()->shouldAnimateFromPreviousToNextState);
    // This report carries no data, so only the location moves on and "4711" stays from the earlier
    // frames.
    engine.reportUpdated(located(kMoved));
    EXPECT_EQ(shown(), first) << "also through frames in which it is only located";
    EXPECT_EQ(shown()->data(), "4711");
    EXPECT_EQ(shown()->trackedLocation, corners(kMoved));

    // 0.25 is exact in both float and double, so the delta time can be compared with plain
    // equality.
    engine.reportPredicted(kId, kMeasured, 0.25f);
    EXPECT_EQ(shown()->predictedLocation, corners(kMeasured));
    EXPECT_EQ(shown()->deltaTimeForPrediction, 0.25);
    engine.reportPredicted(99, kMoved, 1);
    EXPECT_EQ(tracker->trackedCodes().size(), 1u) << "a prediction without a code changes nothing";
}

TEST_F(TrackedCodesTest, ALostCodeReappearsWithItsRecognizedObject) {
    tracker->enableTracking();
    engine.reportAppeared(recognized());
    const auto code = shown();
    EXPECT_TRUE(tracker->recognizedIdentifiers().contains(kId));
    engine.reportLost(kId);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(tracker->recognizedIdentifiers().contains(kId));
    // Only located this time, yet the object from before the loss comes back with the same id, so
    // recognized objects are remembered beyond reportLost.
    engine.reportAppeared(located(kMoved));
    EXPECT_EQ(shown(), code);
    EXPECT_EQ(shown()->trackedLocation, corners(kMoved));

    tracker->reset();
    EXPECT_TRUE(tracker->trackedCodes().empty());
    EXPECT_TRUE(tracker->recognizedTrackedCodes().empty());
    // The last appearance was only located, so kId was already missing from the identifiers before
    // the reset. The recognized appearance below adds it, and the second reset leaves it in.
    EXPECT_FALSE(tracker->recognizedIdentifiers().contains(kId)) << "reset leaves the shown ids as they were";
    engine.reportAppeared(recognized());
    tracker->reset();
    EXPECT_TRUE(tracker->recognizedIdentifiers().contains(kId));
}

TEST_F(TrackedCodesTest, ReportsOutsideTrackingChangeNothing) {
    engine.reportAppeared(recognized());
    EXPECT_TRUE(tracker->trackedCodes().empty()) << "before tracking is enabled";
    tracker->enableTracking();
    EXPECT_EQ(engine.tracker().enabled, 1);
    engine.reportAppeared(located());
    tracker->disableTracking();
    EXPECT_EQ(engine.tracker().enabled, 0);
    // Either report would show if it got through: the update would move the code to kMoved, and
    // the loss would make shown() null.
    engine.reportUpdated(recognized(kMoved));
    engine.reportLost(kId);
    ASSERT_TRUE(shown()) << "after tracking is disabled";
    EXPECT_EQ(shown()->trackedLocation, corners(kMeasured));

    // The engine keeps its tracker and may still report to the hooks after the wrapper is gone.
    tracker.reset();
    // Resetting the shared pointer destroys the wrapper, unlike tracker->reset(), which only
    // empties its codes. The wrapper gives its engine tracker up exactly once.
    EXPECT_EQ(engine.tracker().releases, 1);
    engine.reportLost(kId);
}

// The real engine: its context keeps the tracker after the wrapper that made it is gone,
// and ending the frame sequence reports the tracked code as lost through the wrapper's
// hooks. Under the address sanitizer a freed record would show here.
TEST(TrackedCodesOnTheEngine, TheContextResetsTheTrackerAfterTheWrapperIsGone) {
    auto settings = KBSScanSettings::defaultSettings();
    settings->setSymbologyEnabled(KV_SYMBOLOGY_CODE128, true);
    settings->setPolytraceEnabled(true);
    // A nanosecond per frame, so frames handed over back to back are not held up by the target
    // rate.
    settings->targetFrameRate = 1e9f;
    const auto frame = std::make_shared<korvane::platform::SampleBuffer>(
        korvane::platform::SampleBuffer{frameWithCode128("KORVANE-37"), {}, {}});
    KVThreadedRecognitionContext context({settings, nullptr});
    context.applySettingsAsync(*settings);
    context.startFrameSequenceAsync();
    context.resumeScanningAsync();
    size_t tracked = 0;
    // Stops at the first frame that yields a tracked code and gives up after ten. The count is
    // read on the context's own queue, behind the frame just handed over.
    for (int attempt = 0; attempt < 10 && tracked == 0; ++attempt) {
        context.processSampleBufferAsync(frame);
        context.queue()->sync([&] { tracked = context.scanSession()->trackedCodes().size(); });
    }
    ASSERT_EQ(tracked, 1u);
    // Takes the wrapper from the session while its code is still tracked, so the loss reported at
    // the end of the sequence arrives after the wrapper is gone.
    context.queue()->sync([&] { context.scanSession()->setObjectTracker(nullptr); });
    context.endFrameSequenceAsync();
    context.queue()->sync([&] { tracked = context.scanSession()->trackedCodes().size(); });
    EXPECT_EQ(tracked, 0u);
}

} // namespace
