#pragma once

#include "base/KbICamera.h"

#include <string>

// The camera of platforms whose front end drives the device itself: it cannot
// be initialised and refuses every operation.
class KbDummyCamera : public KbICamera {
public:
    // The buffer count and the device path are accepted and not used.
    explicit KbDummyCamera(uint32_t /*frameBufferCount*/) {}
    KbDummyCamera(const std::string& /*devicePath*/, uint32_t /*frameBufferCount*/) {}

    int32_t firstIntegerQuery() override { return 1; }
    int32_t secondIntegerQuery() override { return 1; }
    std::vector<KbCameraResolution> supportedResolutions() override { return {}; }
    std::optional<KbCameraStepwise> stepwiseResolutions() override { return std::nullopt; }
    std::vector<KbCameraFramerate> supportedFramerates(KbCameraResolution) override { return {}; }
    std::optional<KbCameraStepwise> stepwiseFramerates(KbCameraResolution) override { return std::nullopt; }
    bool requestResolution(KbCameraResolution) override { return false; }
    bool setFocusMode(int32_t) override { return false; }
    bool setManualAutoFocusDistance(float) override { return false; }
    std::shared_ptr<KbIImage> getFrame() override { return nullptr; }
    bool startStream() override { return false; }
    bool stopStream() override { return false; }
    bool argumentlessOperation() override { return false; }
    bool enqueueFrameData(const void*) override { return false; }
    bool initialize() override { return false; }
};
