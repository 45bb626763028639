#include "BarcodeScanner/KVAutoExposure.h"
#include "CameraRig.h"

#include <array>
#include <future>

namespace {

using korvane::platform::CaptureDevice;
using korvane::platform::MediaTime;
using korvane::platform::PixelBuffer;
using korvane::platform::Rect;
using korvane::platform::SampleBuffer;

// A back camera (ISO 25..1600, 1/50000..1/2 s) exposing at the given ISO and duration.
std::shared_ptr<CaptureDevice> cameraExposing(float iso, double seconds) {
    auto camera = CaptureDevice::create(korvane::platform::backCameraTraits());
    korvane::platform::CaptureConfigurationLock lock(camera);
    EXPECT_TRUE(camera->setExposureModeCustom(MediaTime::fromSeconds(seconds, 1000000000), iso));
    return camera;
}

std::array<int32_t, 256> histogramOf(std::initializer_list<std::pair<int, int32_t>> bins) {
    std::array<int32_t, 256> histogram{};
    for (const auto& [level, count] : bins)
        histogram[level] = count;
    return histogram;
}

TEST(AutoExposureControlLaw, TurnsTheHistogramIntoIsoAndDuration) {
    const struct {
        const char* name;
        float startISO;
        double startSeconds;
        bool display;
        bool pad;
        std::array<int32_t, 256> histogram;
        float iso;
        float seconds;
    } cases[] = {
        // Gain 1/16: E = 0.0625 at the short duration.
        {"all white", 100, 0.01, false, false, histogramOf({{255, 900}}), 125, 0.0005f},
        // Gain 235 clamped to 4: E = 4, beyond the ISO cap.
        {"all black", 100, 0.01, false, false, histogramOf({{0, 900}}), 400, 0.01f},
        {"all black on a tablet", 100, 0.01, false, true, histogramOf({{0, 900}}), 300, 4.0f / 300},
        // Fewer than 50 samples: 2 % of them is none, gain 1.
        {"few black samples", 100, 0.01, false, false, histogramOf({{0, 40}}), 400, 0.0025f},
        // 99 samples too many above 250: gain 1 - 99/1000.
        {"overexposed", 100, 0.01, false, false, histogramOf({{255, 100}, {100, 900}}), 400, 0.901f / 400},
        // The brightest 2 % lie at 170: raised to 235.
        {"dim print", 100, 0.01, false, false, histogramOf({{170, 30}, {100, 970}}), 400, 235.0f / 170 / 400},
        // For displays 170 is bright enough already.
        {"display", 100, 0.01, true, false, histogramOf({{170, 30}, {100, 970}}), 400, 0.0025f},
        // Below the short duration at the lowest ISO the duration shrinks instead.
        {"lowest ISO", 25, 0.001, false, false, histogramOf({{255, 900}}), 25, 0.0000625f},
    };
    for (const auto& c : cases) {
        KVAutoExposure exposure(*cameraExposing(c.startISO, c.startSeconds), c.pad);
        exposure.setOptimizeForScanFromDisplay(c.display);
        EXPECT_TRUE(exposure.calculateExposureAndISOFromHistogram(c.histogram)) << c.name;
        EXPECT_FLOAT_EQ(exposure.ISO(), c.iso) << c.name;
        EXPECT_NEAR(exposure.exposureDuration(), c.seconds, c.seconds * 1e-5) << c.name;
    }

    KVAutoExposure empty(*cameraExposing(100, 0.01), false);
    EXPECT_FALSE(empty.calculateExposureAndISOFromHistogram({}));
    EXPECT_FLOAT_EQ(empty.ISO(), 100);
}

// A frame whose left half is black and right half white.
SampleBuffer halfWhiteFrame(uint32_t width, uint32_t height) {
    auto buffer = PixelBuffer::createBiPlanar(width, height);
    uint8_t* luma = buffer->planeAddress(0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            luma[y * buffer->planeBytesPerRow(0) + x] = x < width / 2 ? 0 : 255;
    return {buffer, MediaTime::make(1, 1), MediaTime::make(1, 30)};
}

TEST(AutoExposureMetering, MeasuresTheMeteringAreaClampedIntoTheFrame) {
    const auto camera = cameraExposing(100, 0.01);
    const SampleBuffer frame = halfWhiteFrame(30, 30);
    const struct {
        const char* name;
        Rect area;
        Rect clamped;
        float seconds;
    } cases[] = {
        {"black half", {{0, 0}, {0.5, 1}}, {{0, 0}, {0.5, 1}}, 0.01f},
        {"white half", {{0.5, 0}, {0.5, 1}}, {{0.5, 0}, {0.5, 1}}, 0.0005f},
        // Reaches far outside the frame: only the frame is read, half of it white.
        {"beyond the frame", {{-1, -2}, {4, 5}}, {{0, 0}, {1, 1}}, 0.5f / 400},
    };
    for (const auto& c : cases) {
        KVAutoExposure exposure(*camera, false);
        exposure.setMeteringArea(c.area);
        EXPECT_EQ(exposure.meteringArea(), c.clamped) << c.name;
        ASSERT_TRUE(exposure.updateExposureAndISO(frame)) << c.name;
        EXPECT_NEAR(exposure.exposureDuration(), c.seconds, c.seconds * 1e-5) << c.name;
    }

    // A new area (or frame size) rebuilds the samples before the next frame.
    KVAutoExposure exposure(*camera, false);
    exposure.setMeteringArea({{0.5, 0}, {0.5, 1}});
    ASSERT_TRUE(exposure.updateExposureAndISO(frame));
    const float afterWhite = exposure.ISO() * exposure.exposureDuration();
    exposure.setMeteringArea({{0, 0}, {0.5, 1}});
    ASSERT_TRUE(exposure.updateExposureAndISO(halfWhiteFrame(60, 20)));
    EXPECT_FLOAT_EQ(exposure.ISO() * exposure.exposureDuration(), afterWhite * 4);
}

class ManualAutoExposure : public CameraRig {
protected:
    // Keeps the camera's completions waiting until the promise is kept.
    std::promise<void> holdCompletions() {
        std::promise<void> release;
        backCamera->completionQueue()->async([gate = release.get_future().share()] { gate.wait(); });
        return release;
    }

    // Hands a frame straight to the device on the camera queue and says whether the
    // auto exposure measured it.
    bool measured(KVCaptureDevice& device, double presentationSeconds, uint8_t level) {
        auto buffer = PixelBuffer::createBiPlanar(128, 128);
        std::fill_n(buffer->planeAddress(0), buffer->planeBytesPerRow(0) * 128, level);
        const SampleBuffer frame{buffer, MediaTime::fromSeconds(presentationSeconds, 1000000000), {}};
        const auto exposure = device.autoExposure();
        const float before = exposure->ISO() * exposure->exposureDuration();
        KVCaptureDevice::cameraQueue()->sync([&] {
            device.captureOutputDidOutputSampleBuffer(*device.avOutput(), frame, device.avOutput()->connection());
        });
        return exposure->ISO() * exposure->exposureDuration() != before;
    }
};

TEST_F(ManualAutoExposure, MeasuresOnlyFramesTakenAfterTheLastChangeTookEffect) {
    auto scanSettings = settings();
    scanSettings->motionCompensationEnabled = true;
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*scanSettings, owner);
    device->acquireAsyncWithSettings(*scanSettings);
    flush();
    ASSERT_TRUE(device->autoExposure());

    // The first frame starts the manual control; its change is still pending.
    std::promise<void> first = holdCompletions();
    EXPECT_FALSE(measured(*device, 0.0, 0));
    EXPECT_EQ(backCamera->exposureMode(), korvane::platform::ExposureMode::custom);
    first.set_value();
    advance(2);
    std::promise<void> second = holdCompletions();
    EXPECT_TRUE(measured(*device, 1.0, 0));
    EXPECT_FALSE(measured(*device, 3.0, 255));
    second.set_value();
    flush();
    // The change took effect at 2 s: an older frame is skipped, a newer one measured.
    EXPECT_FALSE(measured(*device, 1.5, 255));
    EXPECT_TRUE(measured(*device, 2.5, 255));

    // A change the camera refuses never completes: measuring stops until the control
    // is started again at the end of an interruption.
    flush();
    backCamera->setRefusesConfigurationLock(true);
    EXPECT_TRUE(measured(*device, 3.0, 0));
    backCamera->setRefusesConfigurationLock(false);
    flush();
    EXPECT_FALSE(measured(*device, 4.0, 255));
    device->captureSession()->simulateInterruptionEnded();
    flush();
    EXPECT_TRUE(measured(*device, 5.0, 255));

    // Switching it off drops the control and gives the camera its own exposure back.
    device->setManualAutoExposureEnabled(false);
    EXPECT_FALSE(device->autoExposure());
    EXPECT_EQ(backCamera->exposureMode(), korvane::platform::ExposureMode::continuousAutoExposure);
}

} // namespace
