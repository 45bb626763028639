/*
 * Exercises a camera device, device discovery and the preview layer's coordinate conversion on
 * cameras built from trait descriptions. The device tests take the configuration lock, try changes
 * and read the state back, which shows that a refused change leaves the earlier value in place.
 * Discovery keeps its devices and authorization in static state, so its test resets them at both
 * ends. The preview test gives the session an input and a preset first, because the conversion
 * needs a picture size.
 */
#include "platform/CaptureDevice.h"
#include "platform/CaptureDiscovery.h"
#include "platform/PreviewLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <limits>

namespace {

using namespace korvane::platform;

// NaN compares false with any number, so a check written as below-minimum or above-maximum would
// let it through.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(CaptureDevice, RangeChecksRefuseWhatThePlatformRefuses) {
    const auto device = CaptureDevice::create(backCameraTraits());
    ASSERT_TRUE(device->lockForConfiguration());
    struct Case {
        const char* what;
        std::function<bool(CaptureDevice&)> change;
        bool accepted;
    };
    // The rows share one locked device, so an accepted value must survive the refused rows that
    // follow it. The zoom limit is inclusive: 16 is taken and 16.01 is not. A frame duration of
    // 1/120 s is too short for the format, while 34/1000 s, about 29.4 frames a second, is taken.
    const Case cases[] = {
        {"torch level 0", [](CaptureDevice& d) { return d.setTorchModeOnWithLevel(0); }, false},
        {"torch level above 1", [](CaptureDevice& d) { return d.setTorchModeOnWithLevel(1.5f); }, false},
        {"torch level NaN", [](CaptureDevice& d) { return d.setTorchModeOnWithLevel(nan); }, false},
        {"torch level 0.1", [](CaptureDevice& d) { return d.setTorchModeOnWithLevel(0.1f); }, true},
        {"zoom below 1", [](CaptureDevice& d) { return d.setVideoZoomFactor(0.99); }, false},
        {"zoom above the format's", [](CaptureDevice& d) { return d.setVideoZoomFactor(16.01); }, false},
        {"zoom NaN", [](CaptureDevice& d) { return d.setVideoZoomFactor(std::nan("")); }, false},
        {"zoom at the format's", [](CaptureDevice& d) { return d.setVideoZoomFactor(16); }, true},
        {"lens beyond 1", [](CaptureDevice& d) { return d.setFocusModeLocked(1.01f); }, false},
        {"point off the picture", [](CaptureDevice& d) { return d.setFocusPointOfInterest({0.5, 1.2}); }, false},
        {"bias beyond 8", [](CaptureDevice& d) { return d.setExposureTargetBias(9); }, false},
        {"ISO beyond the format's",
         [](CaptureDevice& d) { return d.setExposureModeCustom(CaptureDevice::currentExposureDuration(), 3200); }, false},
        {"exposure longer than the format's",
         [](CaptureDevice& d) { return d.setExposureModeCustom(MediaTime::make(1, 1), CaptureDevice::currentISO); },
         false},
        {"custom mode without its values", [](CaptureDevice& d) { return d.setExposureMode(ExposureMode::custom); },
         false},
        {"frame duration beyond the ranges",
         [](CaptureDevice& d) { return d.setActiveVideoMinFrameDuration(MediaTime::make(1, 120)); }, false},
        {"frame duration within", [](CaptureDevice& d) { return d.setActiveVideoMinFrameDuration(MediaTime::make(34, 1000)); },
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.change(*device), c.accepted) << c.what;
    // Each setting holds its last accepted value: torch 0.1 from the fourth row, zoom 16 from the
    // eighth.
    EXPECT_FLOAT_EQ(device->torchLevel(), 0.1f);
    EXPECT_EQ(device->videoZoomFactor().get(), 16);
    EXPECT_EQ(device->exposureMode(), ExposureMode::continuousAutoExposure);
    EXPECT_EQ(device->activeVideoMinFrameDuration(), MediaTime::make(34, 1000));
    // An invalid duration returns to the format's own.
    EXPECT_TRUE(device->setActiveVideoMinFrameDuration(MediaTime()));
    EXPECT_EQ(device->activeVideoMinFrameDuration(), MediaTime::make(1, 60));

    PlatformError error;
    EXPECT_FALSE(device->setTorchModeOnWithLevel(0, &error));
    EXPECT_FALSE(error.message.empty());
    EXPECT_TRUE(device->setTorchModeOnWithLevel(CaptureDevice::maxAvailableTorchLevel));
    EXPECT_FLOAT_EQ(device->torchLevel(), 1.0f);
    device->unlockForConfiguration();
}

TEST(CaptureDevice, ChangesNeedTheLockAndWhatTheCameraSupports) {
    const auto front = CaptureDevice::create(frontCameraTraits());
    // Unlocked: nothing changes.
    EXPECT_FALSE(front->setFocusMode(FocusMode::autoFocus));
    {
        CaptureConfigurationLock lock(front);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(front->setFocusMode(FocusMode::autoFocus));
        // The lock is held here, so these refusals come from the camera's traits: it takes
        // autoFocus but not continuousAutoFocus, a torch level or a range restriction.
        EXPECT_FALSE(front->setFocusMode(FocusMode::continuousAutoFocus));
        EXPECT_FALSE(front->setTorchModeOnWithLevel(0.5f));
        EXPECT_FALSE(front->setAutoFocusRangeRestriction(AutoFocusRangeRestriction::nearRange));
    }
    EXPECT_FALSE(front->isLockedForConfiguration());
    // From here lockForConfiguration fails. The scoped lock shows that by converting to false, as
    // it does for a null device, so callers have to test it before making changes.
    front->setRefusesConfigurationLock(true);
    PlatformError error;
    EXPECT_FALSE(front->lockForConfiguration(&error));
    EXPECT_EQ(error.domain, "korvane.platform.capture");
    EXPECT_FALSE(CaptureConfigurationLock(front));
    EXPECT_FALSE(CaptureConfigurationLock(nullptr));
}

TEST(CaptureDevice, ObserversAndCompletionsHearOfChanges) {
    KbManualClock clock;
    // Moves the clock off zero so that the completion's time below can be told from a default one.
    clock.advanceSeconds(2);
    const auto device = CaptureDevice::create(backCameraTraits(), clock);
    std::vector<bool> torch;
    std::vector<double> zoom;
    // Observing calls back at once with the current value, which is why the expected lists begin
    // with false and 1.
    device->torchActive().observe([&](bool on) { torch.push_back(on); });
    device->videoZoomFactor().observe([&](double factor) { zoom.push_back(factor); });
    std::promise<MediaTime> synced;
    {
        CaptureConfigurationLock lock(device);
        device->setTorchModeOnWithLevel(0.25f);
        // The torch is already on, so going from 0.25 to 0.5 leaves torchActive true and adds no
        // entry to the list.
        device->setTorchModeOnWithLevel(0.5f);
        device->setTorchMode(TorchMode::off);
        device->setVideoZoomFactor(12);
        // A smaller format brings the zoom into its limit.
        auto small = device->traits().formats[2];
        // The altered copy equals none of the listed formats, so setActiveFormat refuses it and
        // the zoom list ends at 12.
        small.videoMaxZoomFactor = 4;
        EXPECT_FALSE(device->setActiveFormat(small)) << "not one of the camera's formats";
        // The promise carries the time over whichever thread runs the completion, and answer.get()
        // below waits until that has happened.
        EXPECT_TRUE(device->setFocusModeLocked(0.3f, [&](const MediaTime& t) { synced.set_value(t); }));
    }
    EXPECT_EQ(torch, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(zoom, (std::vector<double>{1, 12}));
    auto answer = synced.get_future();
    EXPECT_EQ(answer.get(), MediaTime::make(2000000000, 1000000000));
    EXPECT_EQ(device->focusMode(), FocusMode::locked);
}

TEST(CaptureDiscovery, FindsCamerasInputsAndTheUsersAnswer) {
    CaptureDiscovery::resetForTests();
    ASSERT_TRUE(CaptureDiscovery::defaultVideoDevice());
    EXPECT_EQ(CaptureDiscovery::defaultVideoDevice()->position(), DevicePosition::back);
    EXPECT_EQ(CaptureDiscovery::videoDevice(DevicePosition::front)->position(), DevicePosition::front);
    EXPECT_TRUE(CaptureDeviceInput::create(CaptureDiscovery::defaultVideoDevice()));

    auto busy = frontCameraTraits();
    busy.inputFails = true;
    CaptureDiscovery::setDevicesForTests({CaptureDevice::create(busy)});
    // The list now holds just a front camera: asking for the back one gives null, while the
    // default falls back to the front.
    EXPECT_EQ(CaptureDiscovery::videoDevice(DevicePosition::back), nullptr);
    EXPECT_EQ(CaptureDiscovery::defaultVideoDevice()->position(), DevicePosition::front);
    PlatformError error;
    EXPECT_FALSE(CaptureDeviceInput::create(CaptureDiscovery::defaultVideoDevice(), &error));
    EXPECT_FALSE(CaptureDeviceInput::create(nullptr));
    EXPECT_NE(error.code, 0);

    struct Case {
        CaptureDiscovery::Authorization before;
        bool userGrants;
        bool granted;
        CaptureDiscovery::Authorization after;
    };
    using A = CaptureDiscovery::Authorization;
    // While the status is notDetermined, the simulated reply decides both the result and the new
    // status. Once it is restricted, a reply of true changes nothing.
    for (const Case& c : {Case{A::notDetermined, true, true, A::authorized}, Case{A::notDetermined, false, false, A::denied},
                          Case{A::restricted, true, false, A::restricted}}) {
        CaptureDiscovery::setAuthorizationForTests(c.before, c.userGrants);
        std::promise<bool> answer;
        CaptureDiscovery::requestAccess([&](bool granted) { answer.set_value(granted); });
        EXPECT_EQ(answer.get_future().get(), c.granted);
        EXPECT_EQ(CaptureDiscovery::authorizationStatus(), c.after);
    }
    CaptureDiscovery::resetForTests();
}

TEST(PreviewLayer, ConvertsBetweenLayerPointsAndPointsOfInterest) {
    const auto session = CaptureSession::create();
    ASSERT_TRUE(session->addInput(CaptureDeviceInput::create(CaptureDevice::create(backCameraTraits()))));
    ASSERT_TRUE(session->setSessionPreset(sessionPreset1280x720));
    const auto layer = PreviewLayer::create(session);
    layer->setFrame(makeRect(0, 0, 360, 640));
    struct Case {
        VideoOrientation orientation;
        bool mirrored;
        VideoGravity gravity;
        Point layerPoint;
        Point pointOfInterest;
    };
    using O = VideoOrientation;
    using G = VideoGravity;
    // Points of interest are fractions of the unturned 1280x720 picture. In portrait x = layer y /
    // 640 and y = 1 - layer x / 360, so (90, 160) gives 0.25 and 1 - 0.25 = 0.75; mirroring makes
    // y = layer x / 360. In the landscape fill row the layer's left edge lies 180 of 1137.8 points
    // from the centre, so x = 0.5 - 0.158 = 0.342. landscapeLeft is landscapeRight turned by half,
    // hence (1, 1) against (0, 0).
    const Case cases[] = {
        // Portrait fills 360x640 exactly with the turned 720x1280 picture.
        {O::portrait, false, G::resizeAspectFill, {360, 0}, {0, 0}},
        {O::portrait, false, G::resizeAspectFill, {0, 640}, {1, 1}},
        {O::portrait, false, G::resizeAspectFill, {90, 160}, {0.25, 0.75}},
        {O::portrait, true, G::resizeAspectFill, {0, 0}, {0, 0}},
        {O::portraitUpsideDown, false, G::resizeAspectFill, {0, 640}, {0, 0}},
        // Landscape in a portrait layer: fill scales to 640 high, 1137.8 wide, cropped.
        {O::landscapeRight, false, G::resizeAspectFill, {180, 320}, {0.5, 0.5}},
        {O::landscapeRight, false, G::resizeAspectFill, {0, 0}, {0.5 - 180 / (1280 * 640 / 720.0), 0}},
        {O::landscapeLeft, false, G::resizeAspectFill, {180, 320}, {0.5, 0.5}},
        // Fit scales to 360 wide, 202.5 high, bars above and below.
        {O::landscapeRight, false, G::resizeAspect, {0, 320 - 202.5 / 2}, {0, 0}},
        {O::landscapeLeft, false, G::resizeAspect, {0, 320 - 202.5 / 2}, {1, 1}},
        {O::landscapeRight, false, G::resize, {36, 64}, {0.1, 0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.orientation) << " mirrored " << c.mirrored << " gravity "
                                        << int(c.gravity) << " at " << c.layerPoint.x << "," << c.layerPoint.y);
        // The layer and its connection keep their settings between cases, so each case sets all
        // three.
        layer->connection().setVideoOrientation(c.orientation);
        layer->connection().setVideoMirrored(c.mirrored);
        layer->setVideoGravity(c.gravity);
        const Point poi = layer->captureDevicePointOfInterestForPoint(c.layerPoint);
        EXPECT_NEAR(poi.x, c.pointOfInterest.x, 1e-9);
        EXPECT_NEAR(poi.y, c.pointOfInterest.y, 1e-9);
        // Feeds back the computed point, not the expected one, so the two conversions are checked
        // as inverses of each other.
        const Point back = layer->pointForCaptureDevicePointOfInterest(poi);
        EXPECT_NEAR(back.x, c.layerPoint.x, 1e-9);
        EXPECT_NEAR(back.y, c.layerPoint.y, 1e-9);
    }
    // Without a picture size there is nothing to convert by.
    const auto bare = PreviewLayer::create(CaptureSession::create());
    // The layer has a frame but its session has no input, so the point comes back unchanged.
    bare->setFrame(makeRect(0, 0, 10, 10));
    EXPECT_EQ(bare->captureDevicePointOfInterestForPoint({3, 4}), (Point{3, 4}));
}

} // namespace
