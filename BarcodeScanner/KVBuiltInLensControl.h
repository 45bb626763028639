/*
 * Implements the lens control interface without options or per-frame work, leaving the focusing to
 * the camera.
 */
#pragma once

#include "BarcodeScanner/KVLensControl.h"

// The camera's own auto focus; every frame is usable.
class KVBuiltInLensControl : public KVLensControl {
public:
    bool autoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                         korvane::platform::Point pointOfInterest) override;
    void continuousAutoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device) override;
    bool update(const std::shared_ptr<korvane::platform::CaptureDevice>&, const korvane::platform::SampleBuffer&,
                const korvane::platform::CaptureSession&) override {
        return true;
    }
    // There is nothing to configure, so the same object can stay in use when the camera settings
    // change.
    void applyOptions(const Json::Value&) override {}
};
