#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "CameraRig.h"
#include "ScriptedEngine.h"

#include "platform/FrameSource.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using korvane::platform::SampleBuffer;

constexpr double kFrame = 0.034;

// Hands the camera's frames to the recognition context as the picker does, and notes the
// picture (centre luma) of every frame recognized. While a frame is recognized, the
// work given to duringRecognition runs on the recognition queue, as the camera goes on
// meanwhile; afterRecognition runs when its results are in, as the host hears of them.
class FramePicker : public KVCaptureDeviceDelegate, public KVRecognitionContextOwner, public EventRecorder {
public:
    explicit FramePicker(KVThreadedRecognitionContext& context) : context_(context) {}

    void captureOutputDidOutputSampleBuffer(korvane::platform::VideoDataOutput&, const SampleBuffer& sample,
                                            korvane::platform::CaptureConnection&) override {
        context_.processSampleBufferAsync(std::make_shared<SampleBuffer>(sample));
    }
    void handleSessionResults(KBSScanSession&, const SampleBuffer& buffer) override {
        if (duringRecognition)
            duringRecognition();
        korvane::platform::PixelBuffer& pixels = *buffer.pixelBuffer;
        const int centre =
            pixels.planeAddress(0)[pixels.height() / 2 * pixels.planeBytesPerRow(0) + pixels.width() / 2];
        note(std::to_string(centre));
        if (afterRecognition)
            afterRecognition(centre);
    }

    void captureDeviceFailedDuringStartup() override {}
    void captureDeviceFailedWithRuntimeError() override {}
    void didStartAutoFocus() override {}
    void didFinishAutoFocus() override {}
    void contextAcquired() override {}
    void contextLost() override {}
    void recognitionDidFail(const std::string&) override {}
    void recoveredFromError() override {}

    std::function<void()> duringRecognition;
    std::function<void(int centre)> afterRecognition;

private:
    KVThreadedRecognitionContext& context_;
};

class CameraToRecognition : public CameraRig {
protected:
    // A picture of one gray level, as the camera's frames.
    std::shared_ptr<korvane::platform::FrameSource> picture(uint8_t level) {
        KbImageGray8U image(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, level);
        const std::string path = folder.path() + "/" + std::to_string(level) + ".png";
        EXPECT_TRUE(kbWriteGrayPng(image, path));
        return korvane::platform::FrameSource::fromPicture(path);
    }

    ScriptedEngine engine;
};

// The first frame can reach the recognition queue before the resume that asked for it
// is taken up there. Had the resume asked again, a second frame would have come during
// the first one's work, and from then on each frame recognized would be one taken
// before the last results were in: a picture changed when its code was heard would
// still be recognized once more, and its code heard again, a frame's work later.
TEST_F(CameraToRecognition, APictureChangedWhenItsCodeIsHeardIsNotRecognizedAgain) {
    auto scan = settings();
    scan->targetFrameRate = 1e9f;
    KVThreadedRecognitionContext context({scan, nullptr});
    const auto picker = std::make_shared<FramePicker>(context);
    const auto device = KVCaptureDevice::captureDeviceWithScanSettings(*scan, picker);
    const auto first = picture(40);
    const auto second = picture(200);
    device->captureSession()->setFrameSource(first);
    context.applySettingsAsync(*scan);
    context.setSampleBufferSourceAsync(device);
    context.startFrameSequenceAsync();
    context.acquireAsync(picker);
    device->startRunning();
    // The camera's next frame comes while each frame is recognized.
    picker->duringRecognition = [&] { advance(kFrame, device.get()); };
    picker->afterRecognition = [&](int centre) {
        if (centre == 40)
            device->captureSession()->setFrameSource(second);
    };
    context.queue()->sync([&] {
        context.resumeScanningAsync();
        advance(kFrame, device.get());
    });
    for (int frame = 0; frame < 3; ++frame) {
        context.queue()->sync([] {});
        advance(kFrame, device.get());
    }
    context.queue()->sync([] {});
    device->stopRunning();
    EXPECT_EQ(picker->takeEvents(), (std::vector<std::string>{"40", "200", "200", "200"}));
}

} // namespace
