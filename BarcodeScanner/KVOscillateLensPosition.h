#pragma once

#include "BarcodeScanner/KVLensControl.h"
#include "base/KbClock.h"

#include <mutex>

// Sweeps the lens in a sine wave while continuous focus is wanted; a single focus
// request stops the sweep and uses the camera's auto focus once.
class KVOscillateLensPosition : public KVLensControl {
public:
    // The sine's phase is the clock's time.
    explicit KVOscillateLensPosition(const Json::Value& options, const KbClock& clock = kbSteadyClock());

    bool autoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                         korvane::platform::Point pointOfInterest) override;
    void continuousAutoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device) override;
    bool update(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                const korvane::platform::SampleBuffer& frame,
                const korvane::platform::CaptureSession& session) override;
    void applyOptions(const Json::Value& options) override;

private:
    const KbClock& clock_;
    std::mutex mutex_;
    float speed_ = 6;
    float amplitude_ = 0.2f;
    float center_ = 0.3f;
    bool oscillate_ = false;
};
