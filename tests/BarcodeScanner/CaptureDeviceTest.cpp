/*
 * Checks which frames a KVCaptureDevice hands to its owner, which device is given out for a
 * facing, and how frame rates, formats, starting and stopping land on the simulated camera.
 * Pictures of distinct gray levels serve as frames and the recording owner notes the level, so an
 * event such as "frame 30" tells exactly which frame came through. Time moves in advance(), while
 * work queued on the camera queue is waited for with flush() before the camera is read.
 */
#include "CameraRig.h"

#include "platform/DispatchQueue.h"

#include <cmath>
#include <limits>

namespace {

using korvane::platform::AutoFocusRangeRestriction;
using korvane::platform::AutoFocusSystem;
using korvane::platform::CaptureDeviceTraits;
using korvane::platform::FocusMode;
using korvane::platform::MediaTime;

// Matches the 34 ms minimum frame duration the camera has before a target is set, so each advance
// makes one frame due.
constexpr double kFrame = 0.034;

class CaptureDeviceFrames : public CameraRig {};

TEST_F(CaptureDeviceFrames, HandsOverOneFramePerRequestAndDropsTheRest) {
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
    showPictures(*device, {10, 20, 30, 40, 50, 60});
    device->startRunning();
    advance(kFrame, device.get());
    advance(kFrame, device.get());
    // The first frame after configuration is handed over unasked; then nothing is.
    EXPECT_EQ(owner->takeEvents(), std::vector<std::string>{"frame 10"});

    // Two requests before a frame arrives count as one: frame 30 is handed over and frame 40 is
    // dropped.
    device->requestNextSampleBuffer();
    device->requestNextSampleBuffer();
    advance(kFrame, device.get());
    advance(kFrame, device.get());
    EXPECT_EQ(owner->takeEvents(), std::vector<std::string>{"frame 30"});
    // The session delivered all four frames, so it is the device that drops those nobody asked
    // for.
    EXPECT_EQ(device->captureSession()->deliveredFrameCount(), 4u);
}

TEST_F(CaptureDeviceFrames, HandsOutOneDevicePerFacingAndReconfiguresIt) {
    const auto first = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
    const auto second = std::make_shared<RecordingCameraOwner>();
    // The cached device comes back but now reports to the new owner. The first owner hears nothing
    // of the frame that follows.
    const auto again = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), second);
    EXPECT_EQ(first, again);
    showPictures(*again, {70});
    again->startRunning();
    advance(kFrame, again.get());
    EXPECT_TRUE(owner->takeEvents().empty());
    EXPECT_EQ(second->takeEvents(), std::vector<std::string>{"frame 70"});

    const auto front = KVCaptureDevice::captureDeviceWithScanSettings(*settings(KBSCameraFacingDirectionFront), owner);
    EXPECT_NE(front, first);
    EXPECT_EQ(front->captureDevice(), frontCamera);
}

TEST_F(CaptureDeviceFrames, WithoutAFrontCameraTheDefaultCameraServesTheFrontFacing) {
    korvane::platform::CaptureDiscovery::setDevicesForTests({backCamera});
    const auto front = KVCaptureDevice::captureDeviceWithScanSettings(*settings(KBSCameraFacingDirectionFront), owner);
    EXPECT_EQ(front->captureDevice(), backCamera);
    // The device keeps the facing that was asked for, although the back camera serves it. It is
    // cached under that facing as well, so the same request finds it again.
    EXPECT_EQ(front->cameraFacingDirection(), KBSCameraFacingDirectionFront);
    EXPECT_EQ(KVCaptureDevice::captureDeviceWithScanSettings(*settings(KBSCameraFacingDirectionFront), owner), front);
}

TEST_F(CaptureDeviceFrames, ACameraThatCannotBeOpenedIsReportedAndNotCached) {
    CaptureDeviceTraits busy = korvane::platform::backCameraTraits();
    busy.inputFails = true;
    useCameras(busy, korvane::platform::frontCameraTraits());
    const auto failed = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
    // The failure is reported before the factory call returns, so no flush is needed. The caller
    // still gets a device object, on which starting has no effect and a frame rate is refused.
    EXPECT_EQ(owner->takeEvents(), std::vector<std::string>{"startup failed"});
    failed->startRunning();
    EXPECT_FALSE(failed->isRunning());
    EXPECT_FALSE(failed->setTargetFrameRate(30));

    // The device cache is deliberately not reset here: getting a different device shows that the
    // failed one was never kept.
    useCameras(korvane::platform::backCameraTraits(), korvane::platform::frontCameraTraits());
    const auto retried = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
    EXPECT_NE(retried, failed);
    retried->startRunning();
    EXPECT_TRUE(retried->isRunning());
}

TEST_F(CaptureDeviceFrames, TargetFrameRatesBecomeClampedMinimumFrameDurations) {
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
    // The phone's ceiling before any target: 1/60 s is 16 ms, plus one, raised to 34.
    EXPECT_EQ(backCamera->activeVideoMinFrameDuration(), MediaTime::make(34, 1000));
    // A rate becomes 1000 / rate in whole milliseconds plus one: 24 gives 41 + 1 = 42. The result
    // is held between 1/60 s and 1/2 s, so 100 (11 ms) is raised and 1 (1001 ms) is cut. The rate
    // 1e-9 is positive and finite but refused too; its frame would last about 1e12 ms.
    const struct {
        float rate;
        bool accepted;
        MediaTime duration;
    } cases[] = {
        {30, true, MediaTime::make(34, 1000)},
        {100, true, MediaTime::make(1, 60)},
        {1, true, MediaTime::make(1, 2)},
        {24, true, MediaTime::make(42, 1000)},
        {0, false, MediaTime::make(42, 1000)},
        {-5, false, MediaTime::make(42, 1000)},
        {std::nanf(""), false, MediaTime::make(42, 1000)},
        {std::numeric_limits<float>::infinity(), false, MediaTime::make(42, 1000)},
        {1e-9f, false, MediaTime::make(42, 1000)},
    };
    // The rows share one device and their order matters: each refused rate must leave the 42 ms
    // set by the row for 24.
    for (const auto& c : cases) {
        EXPECT_EQ(device->setTargetFrameRate(c.rate), c.accepted) << c.rate;
        EXPECT_EQ(backCamera->activeVideoMinFrameDuration(), c.duration) << c.rate;
    }
}

// The picker sets its frame rate while the camera's configuration may still wait on the
// camera queue; the format that configuration chooses must not lift the cap.
TEST_F(CaptureDeviceFrames, AFormatChosenAfterATargetFrameRateKeepsItsCap) {
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
    const struct {
        const char* name;
        bool highDensity;
        bool superHighResolution;
    } formats[] = {{"standard", false, false}, {"high density", true, false}, {"highest", false, true}};
    // Zero stands for no target set and has to come first, since setting a rate of 0 is refused
    // and a target once set stays with the device.
    for (const float target : {0.0f, 10.0f}) {
        if (target > 0)
            ASSERT_TRUE(device->setTargetFrameRate(target));
        // 10 frames per second give 1000 / 10 + 1 = 101 ms; without a target the initial 34 ms
        // must hold.
        const MediaTime cap = MediaTime::make(target > 0 ? 101 : 34, 1000);
        for (const auto& format : formats) {
            auto scan = settings();
            scan->highDensityModeEnabled = format.highDensity;
            scan->superHighResolutionModeEnabled = format.superHighResolution;
            // The same device is acquired again for each format, so every change of format gets a
            // chance to overwrite the duration.
            device->acquireAsyncWithSettings(*scan);
            flush();
            EXPECT_EQ(backCamera->activeVideoMinFrameDuration(), cap) << format.name << " at " << target;
        }
    }
}

TEST_F(CaptureDeviceFrames, StopsOnAndOffTheCameraQueueAndReportsOnlyFocusChangesWhileStopping) {
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
    showPictures(*device, {90});
    device->startRunning();
    // Moves the camera away from the state that stopping should leave behind, so that the
    // continuous mode and the unrestricted range below can be traced to stopRunning().
    backCamera->setAutoFocusRangeRestriction(AutoFocusRangeRestriction::nearRange);
    backCamera->setFocusMode(FocusMode::locked);
    // Here stopRunning() is called on the camera queue itself, where waiting for that same queue
    // would deadlock. The end of the test calls it from outside the queue. The block holds its own
    // reference to the device.
    KVCaptureDevice::cameraQueue()->async([device] { device->stopRunning(); });
    flush();
    EXPECT_FALSE(device->isRunning());
    EXPECT_EQ(backCamera->focusMode(), FocusMode::continuousAutoFocus);
    EXPECT_EQ(backCamera->autoFocusRangeRestriction(), AutoFocusRangeRestriction::none);

    // Frames that still arrive while stopping only report the focus state.
    backCamera->simulateAdjusting(true, false, false);
    korvane::platform::SampleBuffer late{korvane::platform::PixelBuffer::createBiPlanar(16, 16), MediaTime::make(1, 1), {}};
    // The session no longer delivers frames, so the late one is passed in by hand, on the queue
    // where frames normally arrive. The owner gets the focus change but no "frame" event.
    KVCaptureDevice::cameraQueue()->sync([&] {
        device->captureOutputDidOutputSampleBuffer(*device->avOutput(), late, device->avOutput()->connection());
    });
    EXPECT_EQ(owner->takeEvents(), std::vector<std::string>{"focus started"});

    device->startRunning();
    EXPECT_TRUE(device->isRunning());
    advance(kFrame, device.get());
    EXPECT_EQ(owner->takeEvents(), std::vector<std::string>{"frame 90"});
    device->stopRunning();
    EXPECT_FALSE(device->isRunning());
}

TEST_F(CaptureDeviceFrames, VideoOrientationNames) {
    // The value 5 lies past the last known orientation and falls back to "unknown" and 0.
    const struct {
        int orientation;
        const char* name;
        int fromDevice;
    } cases[] = {{0, "unknown", 0}, {1, "portrait", 1}, {2, "portraitUpsideDown", 2},
                 {3, "landscapeRight", 3}, {4, "landscapeLeft", 4}, {5, "unknown", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(KVCaptureDevice::videoOrientationToString(c.orientation), c.name);
        EXPECT_EQ(KVCaptureDevice::videoOrientationForDeviceOrientation(c.orientation), c.fromDevice);
    }
}

TEST_F(CaptureDeviceFrames, SuperHighResolutionPicksTheLargestBiPlanarFormat) {
    CaptureDeviceTraits back = korvane::platform::backCameraTraits();
    // Makes the second format the largest one, while the first loses its bi-planar subtype and
    // drops out of the choice. The pick must therefore be 4032 wide.
    back.formats[1].width = 4032;
    back.formats[1].height = 3024;
    back.formats[0].mediaSubtype = 0;
    useCameras(back, korvane::platform::frontCameraTraits());
    auto scanSettings = settings();
    scanSettings->superHighResolutionModeEnabled = true;
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*scanSettings, owner);
    device->acquireAsyncWithSettings(*scanSettings);
    flush();
    EXPECT_EQ(backCamera->activeFormat().width, 4032u);

    // A camera without such a format keeps to the presets instead of a missing format.
    CaptureDeviceTraits plain = korvane::platform::backCameraTraits();
    for (auto& format : plain.formats)
        format.mediaSubtype = 0;
    useCameras(plain, korvane::platform::frontCameraTraits());
    // Without this reset the cache would return the device built on the previous camera.
    KVCaptureDevice::resetForTests();
    const auto other = KVCaptureDevice::captureDeviceWithScanSettings(*scanSettings, owner);
    EXPECT_FALSE(other->selectHighestResolutionPreviewFormat());
    other->acquireAsyncWithSettings(*scanSettings);
    flush();
    EXPECT_EQ(backCamera->activeFormat(), plain.formats[0]);
}

} // namespace
