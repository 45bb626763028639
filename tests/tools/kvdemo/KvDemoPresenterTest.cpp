#include "BarcodeScanner/CameraRig.h"

#include "tools/kvdemo/KvDemoPresenter.h"

#include <fstream>
#include <map>
#include <optional>

namespace {

constexpr double kFrame = 0.034;

// Three pictures of one gray each, named by their text; the picker's camera shows
// them through the presenter.
class DemoPresenter : public CameraRig {
protected:
    void SetUp() override {
        for (const auto& [level, text] : texts) {
            KbImageGray8U image(8, 8);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    image.setPixel(x, y, level);
            ASSERT_TRUE(kbWriteGrayPng(image, folder.path() + "/" + text + ".png"));
            std::ofstream(folder.path() + "/" + text + ".txt") << text;
        }
        device = KVCaptureDevice::captureDeviceWithScanSettings(*settings(), owner);
        auto pictures = kvDemoPictures(folder.path());
        ASSERT_TRUE(pictures);
        presenter.emplace(std::move(*pictures), device->captureSession());
        device->startRunning();
    }

    // The texts of the frames the camera handed over since the last call.
    std::vector<std::string> textsHandedOver() {
        std::vector<std::string> handed;
        for (const std::string& event : owner->takeEvents())
            if (event.rfind("frame ", 0) == 0)
                handed.push_back(texts.at(std::stoi(event.substr(6))));
        return handed;
    }

    const std::map<int, std::string> texts{{40, "a"}, {120, "b"}, {200, "c"}};
    std::shared_ptr<KVCaptureDevice> device;
    std::optional<KvDemoPresenter> presenter;
};

// The demo's failure: the picker took longer than a frame over one code, the camera's
// next frame came while it was busy and was dropped, and that frame was always the same
// picture.
TEST_F(DemoPresenter, EveryPictureIsReadThoughThePickerIsBusyWhenItsFirstFrameComes) {
    std::vector<std::string> read;
    std::optional<std::string> reading;
    int framesLeft = 0;
    for (int frame = 0; frame < 12 && read.size() < texts.size(); ++frame) {
        advance(kFrame, device.get());
        for (const std::string& text : textsHandedOver()) {
            reading = text;
            // Picture "b" keeps the picker busy while the next frame comes.
            framesLeft = text == "b" ? 2 : 1;
        }
        if (reading && --framesLeft == 0) {
            read.push_back(*reading);
            presenter->textArrived(*reading);
            reading.reset();
            device->requestNextSampleBuffer();
        }
    }
    EXPECT_EQ(read, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DemoPresenter, OnlyTheTextOfThePictureInViewBringsTheNext) {
    const struct {
        const char* arrived;
        const char* inView;
    } steps[] = {
        {"b", "a"}, {"a", "b"}, {"a", "b"}, {"b", "c"}, {"c", "c"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arrived);
        presenter->textArrived(step.arrived);
        device->requestNextSampleBuffer();
        advance(kFrame, device.get());
        EXPECT_EQ(textsHandedOver(), std::vector<std::string>{step.inView});
    }
}

} // namespace
