/*
 * Checks how focus, lens movement, torch, zoom and exposure bias asked of a KVCaptureDevice show
 * up on a simulated camera. A test builds settings, acquires the device, lets the camera queue run
 * dry and then reads the camera object directly. Lens movements go forward with delivered frames
 * and torch flicker with timers; both depend on the rig's manual clock, so time stands still until
 * advance() is called. Several tests change the camera behind the device's back, to tell a value
 * the device writes again from one it leaves alone.
 */
#include "CameraRig.h"

#include <cmath>

namespace {

using korvane::platform::AutoFocusRangeRestriction;
using korvane::platform::AutoFocusSystem;
using korvane::platform::CaptureDeviceTraits;
using korvane::platform::FocusMode;
using korvane::platform::Point;
using korvane::platform::TorchMode;

// At a target of 30 frames per second the device sets a minimum frame duration of 34 ms (1000 / 30
// = 33 whole ms, plus one), so a step of 33 ms could fall short of the next frame.
constexpr double kFrame = 0.034;

class CameraControls : public CameraRig {
protected:
    // Acquiring is queued on the camera queue, so the flush has to come before a test reads the
    // camera. The session is not running yet on return.
    std::shared_ptr<KVCaptureDevice> acquiredDevice(const KBSScanSettings& scanSettings) {
        auto device = KVCaptureDevice::captureDeviceWithScanSettings(scanSettings, owner);
        device->acquireAsyncWithSettings(scanSettings);
        flush();
        return device;
    }
    std::shared_ptr<KVCaptureDevice> runningDevice(const KBSScanSettings& scanSettings) {
        auto device = acquiredDevice(scanSettings);
        // One gray level is enough here: the tests built on this look at lens positions and at the
        // number of frames, not at what a frame shows.
        showPictures(*device, {128});
        // One frame per advance of kFrame.
        EXPECT_TRUE(device->setTargetFrameRate(30));
        device->startRunning();
        return device;
    }
};

TEST_F(CameraControls, CapabilitiesFollowTheCameraAndTheLensControl) {
    // Same camera as the phase-detection rows except for its formats, so a different result in the
    // contrast rows comes from the autofocus system.
    CaptureDeviceTraits contrast = korvane::platform::backCameraTraits();
    contrast.formats = korvane::platform::standardCaptureFormats(AutoFocusSystem::contrastDetection);
    CaptureDeviceTraits singleOnly = korvane::platform::frontCameraTraits();
    Json::Value interval;
    interval["interval"] = 3;
    // Phase detection yields 6 unless single shot is asked for. Contrast detection yields 4 by
    // default and 6 once continuous or oscillating control is asked for. A camera without
    // continuous focus stays at 4 even when asked for it. The "interval" option of 3 replaces the
    // refocus interval of 1.5.
    const struct {
        const char* camera;
        CaptureDeviceTraits traits;
        int lensControl;
        Json::Value options;
        int32_t focusModes;
        float refocusInterval;
    } cases[] = {
        {"phase detection", korvane::platform::backCameraTraits(), KBSLensControlDefault, {}, 6, 1.5f},
        {"phase detection single shot", korvane::platform::backCameraTraits(), KBSLensControlSingleShot, {}, 4, 1.5f},
        {"contrast detection", contrast, KBSLensControlDefault, interval, 4, 3.0f},
        {"contrast detection continuous", contrast, KBSLensControlContinuous, {}, 6, 1.5f},
        {"contrast detection oscillate", contrast, KBSLensControlOscillate, {}, 6, 1.5f},
        {"no continuous focus", singleOnly, KBSLensControlContinuous, {}, 4, 1.5f},
    };
    for (const auto& c : cases) {
        // Devices are cached per facing. Without the reset the second row would get the first
        // row's device, still tied to the camera that useCameras() has just replaced.
        KVCaptureDevice::resetForTests();
        useCameras(c.traits, korvane::platform::frontCameraTraits());
        const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
        const KvCameraCapabilities capabilities = device->cameraCapabilities(c.lensControl, c.options);
        EXPECT_EQ(capabilities.focus_modes, c.focusModes) << c.camera;
        EXPECT_EQ(capabilities.refocus_interval, c.refocusInterval) << c.camera;
        EXPECT_EQ(capabilities.supports_focus_point, 1) << c.camera;
        EXPECT_EQ(capabilities.requires_initial_focus, 0) << c.camera;
        EXPECT_EQ(capabilities.automatic_focus_range, KV_FOCUS_RANGE_NEAR) << c.camera;
        EXPECT_EQ(capabilities.tap_focus_range, KV_FOCUS_RANGE_FAR) << c.camera;
    }
}

TEST_F(CameraControls, FocusRequestsReachTheCamera) {
    // Starting from a locked lens makes the continuous mode below proof that acquiring the device
    // set it.
    configureBackCamera([](auto& camera) { camera.setFocusMode(FocusMode::locked); });
    const auto device = acquiredDevice(*settings());
    // A phase-detection camera is asked for continuous focus, near range at the standard working range.
    EXPECT_EQ(backCamera->focusMode(), FocusMode::continuousAutoFocus);
    EXPECT_EQ(backCamera->autoFocusRangeRestriction(), AutoFocusRangeRestriction::nearRange);

    // A tap focuses once at the point over the full range.
    device->userTappedFocusPoint({0.25, 0.75});
    EXPECT_EQ(backCamera->focusMode(), FocusMode::autoFocus);
    EXPECT_EQ(backCamera->focusPointOfInterest(), (Point{0.25, 0.75}));
    EXPECT_EQ(backCamera->autoFocusRangeRestriction(), AutoFocusRangeRestriction::none);

    // Nothing asked: nothing touched.
    device->handleFocusEvent(KvFocusRequest{KV_FOCUS_ACTION_NONE, KV_FOCUS_RANGE_NEAR, {0, 0, 1, 1}});
    EXPECT_EQ(backCamera->autoFocusRangeRestriction(), AutoFocusRangeRestriction::none);
    EXPECT_EQ(backCamera->focusMode(), FocusMode::autoFocus);

    // While focus is suspended a tap only marks the point.
    device->setFocusControl(1);
    device->userTappedFocusPoint({0.5, 0.5});
    EXPECT_EQ(backCamera->focusPointOfInterest(), (Point{0.25, 0.75}));
}

TEST_F(CameraControls, OnlyFocusByTappingKeepsTheRangeButStartsNoContinuousFocus) {
    configureBackCamera([](auto& camera) { camera.setFocusMode(FocusMode::locked); });
    auto scanSettings = settings();
    // Acquiring still sets the near range but leaves the locked lens alone; the mode changes at
    // the first tap.
    scanSettings->cameraSettings.onlyFocusByTapping = true;
    const auto device = acquiredDevice(*scanSettings);
    EXPECT_EQ(backCamera->focusMode(), FocusMode::locked);
    EXPECT_EQ(backCamera->autoFocusRangeRestriction(), AutoFocusRangeRestriction::nearRange);
    device->userTappedFocusPoint({0.1, 0.2});
    EXPECT_EQ(backCamera->focusMode(), FocusMode::autoFocus);
}

TEST_F(CameraControls, FixedPositionLocksTheLensOncePerOptions) {
    auto scanSettings = settings();
    scanSettings->cameraSettings.lensControl = KBSLensControlFixedPosition;
    scanSettings->cameraSettings.lensControlOptions["position"] = 0.8;
    const auto device = runningDevice(*scanSettings);
    advance(kFrame, device.get());
    EXPECT_FLOAT_EQ(backCamera->lensPosition(), 0.8f);
    EXPECT_EQ(backCamera->focusMode(), FocusMode::locked);

    // Moves the lens behind the device's back. If the device locked it on every frame, the next
    // one would bring it back to 0.8; it stays at 0.1 because these options have already been
    // applied.
    configureBackCamera([](auto& camera) { camera.setFocusModeLocked(0.1f); });
    advance(kFrame, device.get());
    EXPECT_FLOAT_EQ(backCamera->lensPosition(), 0.1f);

    KBSCameraSettings text = scanSettings->cameraSettings;
    // Changed options make the device lock the lens afresh. The position is now a string, which is
    // not read as a number, so the lens goes to 0.5 and not to 0.8.
    text.lensControlOptions["position"] = "0.8";
    device->applyCameraSettings(text);
    advance(kFrame, device.get());
    EXPECT_FLOAT_EQ(backCamera->lensPosition(), 0.5f);
}

TEST_F(CameraControls, OscillationFollowsTheSineUntilASingleFocusRequest) {
    auto scanSettings = settings();
    scanSettings->cameraSettings.lensControl = KBSLensControlOscillate;
    scanSettings->cameraSettings.lensControlOptions["speed"] = 2;
    scanSettings->cameraSettings.lensControlOptions["amplitude"] = 0.1;
    scanSettings->cameraSettings.lensControlOptions["center"] = 0.5;
    const auto device = runningDevice(*scanSettings);
    for (int frame = 0; frame < 3; ++frame) {
        advance(kFrame, device.get());
        // Time does not move between the delivery of the frame and this read, so the test computes
        // from the same instant as the device. At t = 0.034 s the lens belongs at sin(0.068) * 0.1
        // + 0.5, about 0.5068; over a full swing it stays between 0.4 and 0.6.
        const float t = static_cast<float>(clock.nanoseconds() * 1e-9);
        EXPECT_NEAR(backCamera->lensPosition(), std::sin(t * 2) * 0.1f + 0.5f, 1e-6);
    }
    device->userTappedFocusPoint({0.3, 0.3});
    // Read after the tap, so the next frame shows whether the oscillation still writes positions.
    // It would also have taken the camera out of the autoFocus mode checked below.
    const float held = backCamera->lensPosition();
    advance(kFrame, device.get());
    EXPECT_EQ(backCamera->lensPosition(), held);
    EXPECT_EQ(backCamera->focusMode(), FocusMode::autoFocus);
}

TEST_F(CameraControls, JumpingVisitsThePositionsAndPassesOneSettledFramePerMove) {
    auto scanSettings = settings();
    // No positions are given, so the built-in ones apply: 0.2, 0.3 and 0.5, then round again.
    scanSettings->cameraSettings.lensControl = KBSLensControlJumpBetweenPositions;
    const auto device = runningDevice(*scanSettings);
    std::vector<float> positions;
    std::vector<size_t> framesSeen;
    for (int frame = 0; frame < 7; ++frame) {
        // A request is good for one frame, so it is renewed for each step. Otherwise a count of 0
        // could mean a missing request instead of a lens still moving.
        device->requestNextSampleBuffer();
        advance(kFrame, device.get());
        positions.push_back(backCamera->lensPosition());
        framesSeen.push_back(owner->takeEvents().size());
    }
    // Each move settles before the next frame: the frame after it is passed and the
    // next move starts there.
    EXPECT_EQ(positions, (std::vector<float>{0.2f, 0.3f, 0.5f, 0.2f, 0.3f, 0.5f, 0.2f}));
    EXPECT_EQ(framesSeen, (std::vector<size_t>{0, 1, 1, 1, 1, 1, 1}));

    // A move the camera refuses is retried instead of stalling the frames for ever.
    backCamera->setRefusesConfigurationLock(true);
    advance(kFrame, device.get());
    advance(kFrame, device.get());
    backCamera->setRefusesConfigurationLock(false);
    advance(kFrame, device.get());
    EXPECT_FLOAT_EQ(backCamera->lensPosition(), 0.3f);
    device->requestNextSampleBuffer();
    advance(kFrame, device.get());
    EXPECT_EQ(owner->takeEvents().size(), 1u);

    // New options start again at the first position.
    Json::Value positionsOption(Json::arrayValue);
    positionsOption.append(0.7);
    positionsOption.append(0.9);
    KBSCameraSettings changed = scanSettings->cameraSettings;
    changed.lensControlOptions["positions"] = positionsOption;
    device->applyCameraSettings(changed);
    advance(kFrame, device.get());
    EXPECT_FLOAT_EQ(backCamera->lensPosition(), 0.7f);
    advance(kFrame, device.get());
    EXPECT_FLOAT_EQ(backCamera->lensPosition(), 0.9f);
}

TEST_F(CameraControls, TorchFlickersOnTheTimelineUntilStopped) {
    auto scanSettings = settings();
    // One flicker cycle lasts 0.25 + 0.5 = 0.75 s.
    scanSettings->cameraSettings.torchFlickerSettings = {true, 0.25f, 0.5f};
    const auto device = acquiredDevice(*scanSettings);
    std::vector<std::string> answers;
    // The callbacks hold a reference to the list, so it must outlive any answer still pending.
    const auto answer = [&answers](const char* what) {
        return [&answers, what](bool ok) { answers.push_back(std::string(what) + (ok ? " yes" : " no")); };
    };
    // A start before the session runs is kept back: it gets no answer until startRunning(), which
    // has answered it by the time it returns.
    device->startTorch(answer("start"));
    EXPECT_TRUE(answers.empty());
    device->startRunning();
    EXPECT_EQ(answers, std::vector<std::string>{"start yes"});
    EXPECT_FLOAT_EQ(backCamera->torchLevel(), 0.1f);

    std::string timeline;
    const auto step = [&](double seconds) {
        advance(seconds);
        timeline += backCamera->torchMode() == TorchMode::on ? '1' : '0';
    };
    // The samples fall 0.5, 0.75, 1.25 and 1.35 s after the start. The torch comes on again at
    // 0.75 s and is next due at 1.5 s, so the second sample alone finds it lit.
    for (double seconds : {0.5, 0.25, 0.5, 0.1})
        step(seconds);
    EXPECT_EQ(timeline, "0100");
    // The device goes on reporting the torch as on during a dark phase, when the camera's own
    // torch mode is off.
    EXPECT_EQ(device->torchMode(), 1);

    // A start during an off phase switches on and restarts the cycle; the old timers
    // (on again at 1.5 s, off at 2.0 s) stop.
    device->startTorch(answer("restart"));
    timeline.clear();
    // The restart at 1.35 s puts the next switch-on at 2.10 s. The samples fall at 1.50, 1.90,
    // 2.20 and 2.75 s; the third is lit by the new cycle, as the old one would not have come on
    // again before 2.25 s.
    for (double seconds : {0.15, 0.4, 0.3, 0.55})
        step(seconds);
    EXPECT_EQ(timeline, "1010");

    device->stopTorch(answer("stop"));
    // Stopping a torch that is already stopped counts as success.
    device->stopTorch(answer("stop again"));
    timeline.clear();
    // The first sample is at 3.0 s. A timer that survived the stop would have lit the torch at
    // 2.85 s.
    for (double seconds : {0.25, 0.5, 0.5})
        step(seconds);
    EXPECT_EQ(timeline, "000");
    EXPECT_EQ(answers, (std::vector<std::string>{"start yes", "restart yes", "stop yes", "stop again yes"}));
}

TEST_F(CameraControls, TorchBrightnessZeroSwitchesTheTorchOff) {
    const auto device = acquiredDevice(*settings());
    device->startRunning();
    bool started = false;
    device->startTorch([&](bool ok) { started = ok; });
    ASSERT_TRUE(started);

    KBSCameraSettings dark = settings()->cameraSettings;
    dark.torchBrightness = 0;
    device->applyCameraSettings(dark);
    flush();
    EXPECT_EQ(backCamera->torchMode(), TorchMode::off);
    EXPECT_EQ(device->torchMode(), 0);
    // The flag is still true from the first start, so reading false proves that the callback ran
    // and reported a failure.
    device->startTorch([&](bool ok) { started = ok; });
    EXPECT_FALSE(started);

    // A brightness above 1 is clamped to 1, and a start works again once the brightness is no
    // longer zero.
    device->setTorchBrightness(3);
    flush();
    device->startTorch([&](bool ok) { started = ok; });
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(backCamera->torchLevel(), 1.0f);
}

TEST_F(CameraControls, ATorchlessCameraReportsFailure) {
    // The front camera stands in for one without a torch. Both calls must still answer, stopping
    // included, so that a caller waiting for the callback is not left hanging.
    const auto device = acquiredDevice(*settings(KBSCameraFacingDirectionFront));
    device->startRunning();
    std::vector<bool> answers;
    device->startTorch([&](bool ok) { answers.push_back(ok); });
    device->stopTorch([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(CameraControls, RelativeZoomMapsOntoTheCappedRange) {
    const auto device = acquiredDevice(*settings());
    // The factor is 1 + 3 * relative with relative held to 0..1: 0.5 gives 2.5, while -1 and 2 end
    // at the limits 1 and 4.
    const struct {
        float relative;
        double factor;
    } cases[] = {{0, 1}, {1, 4}, {0.5f, 2.5}, {-1, 1}, {2, 4}};
    for (const auto& c : cases) {
        EXPECT_TRUE(device->setRelativeZoom(c.relative));
        EXPECT_DOUBLE_EQ(backCamera->videoZoomFactor().get(), c.factor) << c.relative;
    }
    // Zooming needs the camera's configuration lock, and a refused lock comes back as false.
    backCamera->setRefusesConfigurationLock(true);
    EXPECT_FALSE(device->setRelativeZoom(0));
}

TEST_F(CameraControls, TargetBiasIsClampedButStoredAsGiven) {
    const auto device = acquiredDevice(*settings());
    device->setExposureTargetBias(20);
    EXPECT_EQ(backCamera->exposureTargetBias(), 8);
    // Clears the bias on the camera alone. Switching manual exposure off makes the device write
    // its remembered bias again, which is clamped to 8 as before; had it kept nothing, the camera
    // would still read 0.
    configureBackCamera([](auto& camera) { camera.setExposureTargetBias(0); });
    device->setManualAutoExposureEnabled(false);
    EXPECT_EQ(backCamera->exposureTargetBias(), 8);
}

} // namespace
