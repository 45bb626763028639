#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "base/KbImageType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class KbIImage;

struct KbCameraResolution {
    int32_t width = 0;
    int32_t height = 0;
};

// A frame interval of numerator / denominator seconds.
struct KbCameraFramerate {
    uint32_t numerator = 0;
    uint32_t denominator = 0;
};

// Values minimum, minimum + step, ... up to maximum, per component: width and
// height for resolutions, numerator and denominator for frame rates.
struct KbCameraStepwise {
    std::array<int32_t, 2> minimum{};
    std::array<int32_t, 2> maximum{};
    std::array<int32_t, 2> step{};
};

// A camera that delivers frames itself. Operations report a refusal as false,
// an empty list or no value; they never throw.
class KbICamera : public KbIntrusiveCountedBase<KbICamera> {
public:
    // Focus modes that setFocusMode passes to the device.
    static constexpr int32_t kFocusModeFixed = 2;
    static constexpr int32_t kFocusModeAuto = 3;

    KbCameraResolution resolution() const { return resolution_; }
    // The layout of the frames getFrame hands out.
    KbImageType imageLayout() const { return imageLayout_; }

    // What the two integer queries and the argument-less operation mean is up
    // to the implementation.
    virtual int32_t firstIntegerQuery() = 0;
    virtual int32_t secondIntegerQuery() = 0;
    virtual std::vector<KbCameraResolution> supportedResolutions() = 0;
    virtual std::optional<KbCameraStepwise> stepwiseResolutions() = 0;
    virtual std::vector<KbCameraFramerate> supportedFramerates(KbCameraResolution resolution) = 0;
    virtual std::optional<KbCameraStepwise> stepwiseFramerates(KbCameraResolution resolution) = 0;
    virtual bool requestResolution(KbCameraResolution resolution) = 0;
    virtual bool setFocusMode(int32_t mode) = 0;
    virtual bool setManualAutoFocusDistance(float distance) = 0;
    // The newest frame; its bytes stay valid until enqueueFrameData gives them back.
    virtual std::shared_ptr<KbIImage> getFrame() = 0;
    virtual bool startStream() = 0;
    virtual bool stopStream() = 0;
    virtual bool argumentlessOperation() = 0;
    virtual bool enqueueFrameData(const void* frameData) = 0;
    // Opens the device; a camera that fails here must not be used.
    virtual bool initialize() = 0;

protected:
    KbCameraResolution resolution_;
    KbImageType imageLayout_ = KbImageType::None;
};
