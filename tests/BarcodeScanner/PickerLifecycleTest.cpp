/*
 * Drives pickers through creation, start, pause, resume, stop, reset, application events and
 * destruction, and checks camera, overlay, recognition context and engine along the way. Picker
 * calls leave work on the recognition, camera and main queues, so the tests settle these before
 * looking, except where an effect has to be immediate. Completions are traced by closures that
 * write the current queue and the camera's state into a recorder. Pickers of one test share the
 * recognition context and the cameras, so a later picker can take them from an earlier one.
 */
#include "PickerRig.h"

#include "BarcodeScanner/KVTorchButton.h"
#include "platform/Color.h"
#include "platform/GestureRecognizer.h"

#include <algorithm>
#include <utility>

namespace {

using korvane::platform::ApplicationState;
using korvane::platform::MediaTime;

class PickerLifecycle : public PickerRig {
protected:
    // Notes which queue ran a completion, and whether the camera ran then.
    KBSBarcodePicker::Completion noting(const std::string& name, const std::shared_ptr<KBSBarcodePicker>& picker) {
        // The picker is held weakly, so a completion that is still stored does not keep it alive.
        // Queue and camera are looked up when the completion runs, not when it is made.
        return [this, name, weak = std::weak_ptr(picker)] {
            const auto picker = weak.lock();
            const auto context = KVThreadedRecognitionContext::getContext({});
            std::string queue = korvane::platform::mainQueue()->isCurrent() ? "main" : "?";
            // Checked last, so the recognition queue wins over the main queue; a "?" in the note
            // means it ran on neither.
            if (context->queue()->isCurrent())
                queue = "recognition";
            const auto device = picker ? picker->captureDevice() : nullptr;
            completions.note(name + " on " + queue + (device && device->isRunning() ? ", camera running" : ""));
        };
    }

    // Destroyed before the rig's destructor settles the queues for the last time, so a test has to
    // let its completions run before it ends.
    EventRecorder completions;
};

TEST_F(PickerLifecycle, CreationLoadsTheViewAttachesTheOverlayAndKeepsACopyOfTheSettings) {
    auto scan = scanSettings();
    scan->setPolytraceEnabled(true);
    const auto picker = makePicker(scan);
    // Changes the caller's object after creation; the picker must still report the rate of 1e9 it
    // was created with.
    scan->targetFrameRate = 5;
    EXPECT_NE(picker->scanSettings(), scan);
    EXPECT_EQ(picker->scanSettings()->targetFrameRate, 1e9f);

    EXPECT_TRUE(picker->isViewLoaded());
    EXPECT_EQ(picker->view()->backgroundColor(), korvane::platform::Color::black());
    const auto overlay = picker->overlayController();
    EXPECT_EQ(overlay->parentViewController(), picker);
    // The overlay has to be the last subview, which puts it on top of the others.
    EXPECT_EQ(picker->view()->subviews().back(), overlay->view());
    EXPECT_EQ(overlay->picker(), std::static_pointer_cast<KVOverlayPicker>(picker));
    EXPECT_TRUE(overlay->isPolytraceEnabled());
    // The back camera has a torch and a flash.
    EXPECT_EQ(overlay->torchButton()->torchMode(), KVTorchButton::kTorchOff);
    ASSERT_TRUE(picker->pinchToZoomEnabled());
    const auto& recognizers = overlay->view()->gestureRecognizers();
    const std::shared_ptr<korvane::platform::GestureRecognizer> pinch = picker->zoomGestureRecognizer();
    // The pinch recognizer sits on the overlay's view, not on the picker's own.
    EXPECT_NE(std::find(recognizers.begin(), recognizers.end(), pinch), recognizers.end());
    ASSERT_TRUE(picker->captureDevice());
    EXPECT_FALSE(picker->captureDevice()->isRunning());
    EXPECT_FALSE(picker->isScanning());

    // A second picker shares the context; its settings reach the engine all the same.
    const auto second = makePicker();
    EXPECT_EQ(second->context(), picker->context());
    settle();
    // One entry for each of the two pickers, without any frame having been delivered.
    EXPECT_EQ(engine.appliedSettings().size(), 2u);
}

// Changing to the back camera still reports success without a camera, while setting a zoom reports
// failure. The completion of a start that cannot happen is not run.
TEST_F(PickerLifecycle, WithoutACameraNothingStartsAndTheTorchButtonShowsNone) {
    KVSystemEnvironment noCamera = KVSystemUtils::environment();
    noCamera.cameraPositions.clear();
    // Has to come before the picker is created. The rig puts the saved environment back when it
    // goes.
    KVSystemUtils::setEnvironment(noCamera);
    const auto picker = makePicker();
    EXPECT_FALSE(picker->captureDevice());
    EXPECT_FALSE(picker->pinchToZoomEnabled());
    EXPECT_EQ(picker->overlayController()->torchButton()->torchMode(), KVTorchButton::kNoTorch);
    EXPECT_TRUE(picker->changeToCameraFacing(KBSCameraFacingDirectionBack));
    EXPECT_FALSE(picker->setRelativeZoom(0.5f));

    picker->startScanningInPausedState(false, noting("start", picker));
    settle();
    EXPECT_FALSE(picker->isScanning());
    EXPECT_TRUE(completions.takeEvents().empty());
}

TEST_F(PickerLifecycle, ANewOverlayReplacesTheOldOneAndNoneOnlyDetaches) {
    const auto picker = makePicker();
    const auto first = picker->overlayController();
    // Setting the overlay that is already in place must not detach it.
    picker->setOverlayController(first);
    settle();
    EXPECT_EQ(first->parentViewController(), picker);

    const auto second = KBSOverlayController::create();
    picker->setOverlayController(second);
    settle();
    EXPECT_FALSE(first->parentViewController());
    EXPECT_FALSE(first->view()->superview());
    EXPECT_EQ(picker->overlayController(), second);
    EXPECT_EQ(second->view()->superview(), picker->view());
    EXPECT_EQ(second->picker(), std::static_pointer_cast<KVOverlayPicker>(picker));

    // With null the old overlay is taken off and nothing takes its place, so the picker ends up
    // without child controllers.
    picker->setOverlayController(nullptr);
    settle();
    EXPECT_FALSE(second->parentViewController());
    EXPECT_TRUE(picker->childViewControllers().empty());
}

// The mask has one bit per orientation, 1 shifted left by its number. The initial 30 is 2 + 4 + 8
// + 16, which allows orientations 1 to 4; a mask of 2 leaves orientation 1 alone.
TEST_F(PickerLifecycle, AutorotationFollowsTheAllowedOrientations) {
    const auto picker = makePicker();
    EXPECT_EQ(picker->supportedInterfaceOrientations(), 30u);
    picker->setAllowedInterfaceOrientations(2);
    // Indexed by orientation; entry 0 is a filler, as the loop starts at 1.
    const bool expected[] = {false, true, false, false, false};
    for (int orientation = 1; orientation <= 4; ++orientation)
        EXPECT_EQ(picker->shouldAutorotateToInterfaceOrientation(orientation), expected[orientation]) << orientation;
    EXPECT_EQ(picker->supportedInterfaceOrientations(), 2u);
}

TEST_F(PickerLifecycle, ApplicationEventsEndTheSequenceTurnTheTorchOffResetTheZoomAndStop) {
    using korvane::platform::Application;
    auto scan = scanSettings();
    scan->relativeZoom = 0.5f;
    const auto picker = makePicker(scan);
    picker->startScanning();
    settle();
    ASSERT_TRUE(picker->isScanning());
    engine.takeSequenceEvents();

    picker->overlayController()->torchButton()->setTorchMode(KVTorchButton::kTorchOn);
    // Becoming inactive is enough to end the sequence and turn the torch off; the background is
    // not needed for that.
    Application::setStateForTests(ApplicationState::inactive);
    settle();
    EXPECT_EQ(engine.takeSequenceEvents(), (std::vector<std::string>{"end"}));
    EXPECT_EQ(picker->overlayController()->torchButton()->torchMode(), KVTorchButton::kTorchOff);

    picker->setRelativeZoom(1.0f);
    Application::setStateForTests(ApplicationState::background);
    // Read without settling, so the zoom is reset before the state change returns. The factor 2.5
    // belongs to the 0.5 of the settings, not to the 1.0 set just before.
    EXPECT_DOUBLE_EQ(backCamera->videoZoomFactor().get(), 2.5);
    Application::setStateForTests(ApplicationState::active);
    settle();
    // A lone start shows that going to the background did not end the sequence a second time.
    EXPECT_EQ(engine.takeSequenceEvents(), (std::vector<std::string>{"start"}));

    // Termination stops and releases at once, while the process still waits.
    const auto device = picker->captureDevice();
    Application::terminateForTests();
    EXPECT_FALSE(picker->captureDevice());
    EXPECT_FALSE(device->isRunning());
    EXPECT_FALSE(picker->isScanning());
}

// Start and stop complete on the main queue; pause, resume and new settings complete on the
// recognition queue. Settling after each call keeps one operation from overtaking or cancelling
// another. The note for the stop lacks the camera part because the camera no longer runs by then.
TEST_F(PickerLifecycle, CompletionsRunOnTheQueuesTheirOperationsPromise) {
    const auto picker = makePicker();
    picker->startScanningInPausedState(false, noting("start", picker));
    settle();
    picker->pauseScanning(noting("pause", picker));
    settle();
    picker->resumeScanning(noting("resume", picker));
    settle();
    picker->applyScanSettings(*scanSettings(), noting("settings", picker));
    settle();
    picker->stopScanning(noting("stop", picker));
    settle();
    EXPECT_EQ(completions.takeEvents(),
              (std::vector<std::string>{"start on main, camera running", "pause on recognition, camera running",
                                        "resume on recognition, camera running",
                                        "settings on recognition, camera running", "stop on main"}));
}

TEST_F(PickerLifecycle, APausedStartRunsTheCameraSlowlyAndProcessesNoFrame) {
    auto scan = scanSettings();
    scan->cameraSettings.inactiveTargetFrameRate = 10;
    scan->cameraSettings.activeTargetFrameRate = 30;
    const auto picker = makePicker(scan);
    showPictures(*picker->captureDevice(), {200});
    picker->startScanningInPausedState(true, noting("start", picker));
    settle();
    EXPECT_EQ(completions.takeEvents(), (std::vector<std::string>{"start on main, camera running"}));
    EXPECT_FALSE(picker->isScanning());
    EXPECT_FALSE(picker->overlayController()->viewFinder()->isActive());
    // The durations are whole milliseconds, one above the rounded-down period: 1000 / 10 + 1 = 101
    // for the inactive rate here, and 33 + 1 = 34 for the active rate of 30 after the resume.
    EXPECT_EQ(backCamera->activeVideoMinFrameDuration(), MediaTime::make(101, 1000));
    // Six steps of 0.034 make 0.204, longer than two slow periods of 0.101, so the zero below is
    // due to the pause and not to too short a wait.
    deliverFrames(*picker, 6);
    EXPECT_EQ(engine.framesProcessed(), 0);

    picker->resumeScanning();
    settle();
    EXPECT_TRUE(picker->isScanning());
    EXPECT_TRUE(picker->overlayController()->viewFinder()->isActive());
    EXPECT_EQ(backCamera->activeVideoMinFrameDuration(), MediaTime::make(34, 1000));
    // The camera delivers again once its slower schedule comes due.
    deliverFrames(*picker, 4);
    // Four steps make 0.136, which is past one slow period of 0.101. The exact number of frames
    // depends on where the schedule stood, so it is left open.
    EXPECT_GT(engine.framesProcessed(), 0);
    picker->stopScanning();
}

// The second start takes the same camera object away from the first picker, which is left with no
// device and no longer scans. A late stop from the first must then not touch the camera the second
// is using.
TEST_F(PickerLifecycle, ALaterPickerTakesTheContextAndTheCameraOver) {
    const auto first = makePicker();
    first->startScanning();
    settle();
    ASSERT_TRUE(first->isScanning());
    const auto camera = first->captureDevice();

    const auto second = makePicker();
    second->startScanning();
    settle();
    EXPECT_FALSE(first->captureDevice());
    EXPECT_FALSE(first->isScanning());
    EXPECT_TRUE(second->isScanning());
    EXPECT_EQ(second->captureDevice(), camera);

    // The first picker has nothing left to stop.
    first->stopScanning();
    settle();
    EXPECT_TRUE(second->isScanning());
    EXPECT_TRUE(camera->isRunning());
    second->stopScanning();
    settle();
    EXPECT_FALSE(camera->isRunning());
}

// A stop queued right behind a start cancels the camera set-up the start still had
// pending, instead of leaving the camera running with the context released.
TEST_F(PickerLifecycle, AStopRightAfterAStartLeavesTheCameraStopped) {
    const auto picker = makePicker();
    const auto camera = picker->captureDevice();
    picker->startScanningInPausedState(false, noting("start", picker));
    picker->stopScanning();
    settle();
    EXPECT_FALSE(camera->isRunning());
    EXPECT_FALSE(picker->isScanning());
    // The cancelled start does not run its completion here.
    EXPECT_TRUE(completions.takeEvents().empty());

    // A later start is not hindered.
    picker->startScanning();
    settle();
    EXPECT_TRUE(picker->isScanning());
    EXPECT_TRUE(picker->captureDevice()->isRunning());
    // The second start was given no completion. The note comes from the one handed to the
    // cancelled start, which was kept and runs now that a start succeeds.
    EXPECT_EQ(completions.takeEvents(), (std::vector<std::string>{"start on main, camera running"}));
    picker->stopScanning();
}

// Gone on the main thread, the picker has stopped its camera and the recognition queue
// has paused and ended the sequence by the time it is gone, also while a block of that
// queue waits for the main thread. Gone on another thread, it leaves the same stop to
// the main thread.
TEST_F(PickerLifecycle, ThePickerStopsTheCameraItRanWhenItGoes) {
    // Held by the test, so that the session can still be examined after the picker is gone.
    const auto context = KVThreadedRecognitionContext::getContext({});
    for (const bool onMainThread : {true, false}) {
        auto picker = makePicker();
        picker->startScanning();
        settle();
        const auto camera = picker->captureDevice();
        ASSERT_TRUE(camera->isRunning());
        engine.takeSequenceEvents();
        if (onMainThread) {
            // Queued ahead of the destruction, this block needs the main thread while the main
            // thread is busy destroying the picker. If the destructor waited for the queue without
            // serving such calls, both would hang.
            context->queue()->async([] { korvane::platform::runOnMainThreadAndWait([] {}); });
            picker.reset();
        } else {
            // The exchange moves the last reference into the block and leaves the test's pointer
            // null, so the picker is destroyed on the recognition queue. The lambda is mutable
            // because it resets its own capture.
            context->queue()->async([last = std::exchange(picker, nullptr)]() mutable { last.reset(); });
            // Needed in this branch alone: the stop is left to the main thread, which has to run
            // first. The other branch checks its results without settling.
            settle();
        }
        EXPECT_FALSE(camera->isRunning()) << onMainThread;
        EXPECT_EQ(engine.takeSequenceEvents(), (std::vector<std::string>{"end"})) << onMainThread;
        EXPECT_FALSE(context->scanSession()->isScanning()) << onMainThread;
        settle();
    }
}

TEST_F(PickerLifecycle, ResetClearsTheSessionAndRestartsTheSequenceWhileScanning) {
    const auto picker = makePicker();
    picker->startScanning();
    settle();
    engine.takeSequenceEvents();
    // Clears are counted from here, as creation and start may have caused some of their own.
    const int clears = engine.sessionClears();
    picker->reset();
    settle();
    EXPECT_EQ(engine.takeSequenceEvents(), (std::vector<std::string>{"end", "start"}));
    EXPECT_EQ(engine.sessionClears(), clears + 1);
    EXPECT_TRUE(picker->isScanning());
    picker->stopScanning();
}

TEST_F(PickerLifecycle, NewSettingsWithAnotherFacingSwitchTheCameraFirst) {
    const auto picker = makePicker();
    picker->startScanning();
    settle();
    listener->takeEvents();
    picker->applyScanSettings(*scanSettings(KBSCameraFacingDirectionFront), [this] { completions.note("applied"); });
    settle();
    // The list was emptied after the start, so the first entry is the first thing the new settings
    // caused. Later entries are left open.
    EXPECT_EQ(listener->takeEvents().front(), "switchCamera 1");
    EXPECT_EQ(completions.takeEvents(), (std::vector<std::string>{"applied"}));
    EXPECT_EQ(picker->cameraFacingDirection(), KBSCameraFacingDirectionFront);
    EXPECT_TRUE(picker->isScanning());
    EXPECT_TRUE(picker->captureDevice()->isRunning());
    picker->stopScanning();
}

} // namespace
