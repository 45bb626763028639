#pragma once

#include "BarcodeScanner/KVLensControl.h"

#include <mutex>

// Locks the lens at one position at the first frame and after every options change,
// whatever focus is asked for.
class KvFixedPositionLensControl : public KVLensControl {
public:
    explicit KvFixedPositionLensControl(const Json::Value& options);

    bool autoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>&,
                         korvane::platform::Point) override {
        return true;
    }
    void continuousAutoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>&) override {}
    bool update(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                const korvane::platform::SampleBuffer& frame,
                const korvane::platform::CaptureSession& session) override;
    void applyOptions(const Json::Value& options) override;

private:
    std::mutex mutex_;
    float position_ = 0.5f;
    bool requiresUpdate_ = true;
};
