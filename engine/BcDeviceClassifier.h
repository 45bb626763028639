#pragma once

#include "base/KbIAlgorithm.h"

#include <cstdint>
#include <string>

// Decides once per scanner how strong the device is and which camera profile it has,
// from its platform, its model and the processor.
class BcDeviceClassifier : public KbIAlgorithm {
public:
    // 0 = not classified; what the others mean for blur belongs to the blurry 1D reader.
    using CameraModel = int32_t;

    BcDeviceClassifier(std::string platform, std::string deviceModel, int32_t camera);

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return cameraModel_ != 0; }
    // False for a platform it does not know; the fields hold what could be decided.
    bool run() override;

    bool isLowEnd() const { return lowEnd_; }
    CameraModel cameraModel() const { return cameraModel_; }
    bool gpuLocalizationSupported() const { return gpuLocalizationSupported_; }
    int32_t camera() const { return camera_; }

private:
    void classifyProcessor();
    void classifyAndroid();
    void classifyIos();

    std::string deviceModel_;
    std::string platform_;
    int32_t camera_;
    bool lowEnd_ = false;
    CameraModel cameraModel_ = 0;
    bool gpuLocalizationSupported_ = true;
};
