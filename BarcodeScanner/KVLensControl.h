#pragma once

#include "platform/CaptureDevice.h"
#include "platform/CaptureSession.h"
#include "platform/SampleBuffer.h"

#include <json/value.h>

#include <memory>

// How the lens moves when focus is asked for, and whether a frame may be recognized.
// update() and applyOptions() run on the camera queue; the focus calls run there or,
// after a tap, on the recognition queue, so implementations guard their own state.
class KVLensControl {
public:
    virtual ~KVLensControl() = default;

    virtual bool autoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                                 korvane::platform::Point pointOfInterest) = 0;
    virtual void continuousAutoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device) = 0;
    // True when the frame may be recognized.
    virtual bool update(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                        const korvane::platform::SampleBuffer& frame,
                        const korvane::platform::CaptureSession& session) = 0;
    virtual void applyOptions(const Json::Value& options) = 0;
};
