#pragma once

#include "platform/CaptureDevice.h"

#include <memory>

// The device changes every lens control makes; each takes the configuration lock and
// skips what the lock or the camera refuses.

// Continuous auto focus at the centre, when the camera has it.
void KVStartContinuousAutoFocus(const std::shared_ptr<korvane::platform::CaptureDevice>& device);

// Locks the lens at a position; true when the move was issued (the completion then
// follows on the device's queue).
bool KVSetFixedLensPosition(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                            korvane::platform::CaptureDevice::TimeCompletion completion, float position);

// One auto focus run at a point of interest; false when the camera cannot or the lock
// was refused.
bool KVAutoFocusAtPoint(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                        korvane::platform::Point point);
