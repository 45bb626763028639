#pragma once

#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KBSScanSettings.h"
#include "base/KbClock.h"
#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "base/TemporaryDirectory.h"
#include "platform/CaptureDiscovery.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Events written down from any thread, for the test to take in order.
class EventRecorder {
public:
    void note(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> takeEvents() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
};

// Writes down what the capture device tells its owner; frames as "frame <centre luma>".
class RecordingCameraOwner : public KVCaptureDeviceDelegate, public EventRecorder {
public:
    void captureDeviceFailedDuringStartup() override { note("startup failed"); }
    void captureDeviceFailedWithRuntimeError() override { note("runtime error"); }
    void captureOutputDidOutputSampleBuffer(korvane::platform::VideoDataOutput&,
                                            const korvane::platform::SampleBuffer& sample,
                                            korvane::platform::CaptureConnection&) override {
        korvane::platform::PixelBuffer& buffer = *sample.pixelBuffer;
        buffer.lockBaseAddress();
        const uint8_t centre =
            buffer.planeAddress(0)[buffer.height() / 2 * buffer.planeBytesPerRow(0) + buffer.width() / 2];
        buffer.unlockBaseAddress();
        note("frame " + std::to_string(centre));
    }
    void didStartAutoFocus() override { note("focus started"); }
    void didFinishAutoFocus() override { note("focus finished"); }
};

// The phone's two cameras, the capture devices' cache, timers and frames on a manual
// clock. Time moves only in advance(), after every queue that reads the clock is idle.
class CameraRig : public ::testing::Test {
protected:
    CameraRig() {
        korvane::platform::NotificationCenter::resetDefaultForTests();
        KVCaptureDevice::resetForTests();
        KVCaptureDevice::setTimers(timers);
        useCameras(korvane::platform::backCameraTraits(), korvane::platform::frontCameraTraits());
    }
    ~CameraRig() override {
        flush();
        KVCaptureDevice::resetForTests();
        korvane::platform::CaptureDiscovery::resetForTests();
    }

    void useCameras(korvane::platform::CaptureDeviceTraits back, korvane::platform::CaptureDeviceTraits front) {
        backCamera = korvane::platform::CaptureDevice::create(std::move(back), clock);
        frontCamera = korvane::platform::CaptureDevice::create(std::move(front), clock);
        korvane::platform::CaptureDiscovery::setDevicesForTests({backCamera, frontCamera});
    }

    static std::shared_ptr<KBSScanSettings> settings(int facing = KBSCameraFacingDirectionBack) {
        auto scanSettings = KBSScanSettings::defaultSettings();
        scanSettings->cameraFacingPreference = facing;
        scanSettings->motionCompensationEnabled = false;
        return scanSettings;
    }

    // Small gray pictures, one per level, shown in turn as the camera's frames.
    void showPictures(KVCaptureDevice& device, const std::vector<uint8_t>& levels) {
        for (size_t i = 0; i < levels.size(); ++i) {
            KbImageGray8U image(8, 8);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    image.setPixel(x, y, levels[i]);
            ASSERT_TRUE(kbWriteGrayPng(image, folder.path() + "/" + std::to_string(10 + i) + ".png"));
        }
        device.captureSession()->setFrameSource(korvane::platform::FrameSource::fromFolder(folder.path()));
    }

    // Changes the back camera as its own settings would.
    template <class Change>
    void configureBackCamera(Change change) {
        korvane::platform::CaptureConfigurationLock lock(backCamera);
        change(*backCamera);
    }

    void flush() {
        for (int round = 0; round < 2; ++round) {
            KVCaptureDevice::cameraQueue()->sync([] {});
            for (const auto& camera : {backCamera, frontCamera})
                camera->completionQueue()->sync([] {});
        }
    }

    // Moves time on, fires the due timers and delivers the due frames of the session.
    void advance(double seconds, KVCaptureDevice* device = nullptr) {
        flush();
        clock.advanceSeconds(seconds);
        timers->fireDue();
        if (device)
            device->captureSession()->deliverDueFrames();
        flush();
    }

    KbManualClock clock;
    std::shared_ptr<korvane::platform::DispatchTimers> timers =
        std::make_shared<korvane::platform::DispatchTimers>(clock);
    std::shared_ptr<korvane::platform::CaptureDevice> backCamera;
    std::shared_ptr<korvane::platform::CaptureDevice> frontCamera;
    std::shared_ptr<RecordingCameraOwner> owner = std::make_shared<RecordingCameraOwner>();
    TemporaryDirectory folder;
};
