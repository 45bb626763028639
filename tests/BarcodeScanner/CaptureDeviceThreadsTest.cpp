/*
 * Runs one capture device in real time while two threads call into it and frames arrive on the
 * camera queue. One thread requests frames and taps, the other changes metering, zoom, torch and
 * settings. The test ends after 20 frames; there is no time limit, so a deadlock shows as a test
 * that never finishes.
 */
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "platform/CaptureDiscovery.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Takes every frame it is given and asks for the next one from another thread, as the
// recognition queue does.
class RequestingOwner : public KVCaptureDeviceDelegate {
public:
    void captureDeviceFailedDuringStartup() override {}
    void captureDeviceFailedWithRuntimeError() override {}
    void captureOutputDidOutputSampleBuffer(korvane::platform::VideoDataOutput&,
                                            const korvane::platform::SampleBuffer&,
                                            korvane::platform::CaptureConnection&) override {
        ++frames;
    }
    void didStartAutoFocus() override {}
    void didFinishAutoFocus() override {}

    // Atomic because the camera queue counts while the test thread polls.
    std::atomic<int> frames{0};
};

// Frames on the camera queue while taps, metering areas, torch and zoom changes and
// frame requests come from other threads: the device's state is shared safely.
TEST(CaptureDeviceThreads, FramesTapsMeteringAndTorchFromSeveralThreads) {
    korvane::platform::NotificationCenter::resetDefaultForTests();
    korvane::platform::CaptureDiscovery::resetForTests();
    KVCaptureDevice::resetForTests();
    auto settings = KBSScanSettings::defaultSettings();
    settings->motionCompensationEnabled = true;
    // Phases of 2 and 3 ms make the flicker timers fire many times during the run.
    settings->cameraSettings.torchFlickerSettings = {true, 0.002f, 0.003f};
    const auto owner = std::make_shared<RequestingOwner>();
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*settings, owner);
    device->acquireAsyncWithSettings(*settings);
    // Asserted before the threads exist: a failed ASSERT leaves the test at once, and destroying a
    // joinable std::thread would terminate the program.
    ASSERT_TRUE(device->setTargetFrameRate(1000));
    device->startRunning();

    std::atomic<bool> done{false};
    std::thread recognition([&] {
        for (int i = 0; !done; ++i) {
            // Frames after the first are handed over on request, so reaching 20 depends on this
            // thread.
            device->requestNextSampleBuffer();
            device->userTappedFocusPoint({0.1 * (i % 10), 0.5});
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread picker([&] {
        for (int i = 0; !done; ++i) {
            // The first coordinate runs from -0.5 to 0.4, so some areas start outside the picture.
            device->setExposureMeteringArea({{-0.5 + 0.1 * (i % 10), 0.2}, {1.5, 0.6}});
            device->setRelativeZoom(0.1f * (i % 10));
            if (i % 20 == 0)
                device->startTorch();
            if (i % 20 == 10)
                device->stopTorch();
            device->applyCameraSettings(settings->cameraSettings);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    while (owner->frames < 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Must come before the joins, as both loops run until they see it.
    done = true;
    recognition.join();
    picker.join();
    device->stopRunning();
    KVCaptureDevice::cameraQueue()->sync([] {});
    EXPECT_FALSE(device->isRunning());
    KVCaptureDevice::resetForTests();
}

} // namespace
