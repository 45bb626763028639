/*
 * Applies lens changes to a capture device: each function holds the configuration lock for its
 * scope and checks that the camera supports the mode before it touches the focus.
 */
#include "BarcodeScanner/KVFocusFunctions.h"

using korvane::platform::CaptureConfigurationLock;
using korvane::platform::CaptureDevice;
using korvane::platform::FocusMode;
using korvane::platform::Point;

void KVStartContinuousAutoFocus(const std::shared_ptr<CaptureDevice>& device) {
    CaptureConfigurationLock lock(device);
    if (!lock || !device->isFocusModeSupported(FocusMode::continuousAutoFocus))
        return;
    device->setFocusPointOfInterest({0.5, 0.5});
    device->setFocusMode(FocusMode::continuousAutoFocus);
}

bool KVSetFixedLensPosition(const std::shared_ptr<CaptureDevice>& device, CaptureDevice::TimeCompletion completion,
                            float position) {
    CaptureConfigurationLock lock(device);
    // Returning here drops the completion uncalled, so on false the caller must not wait for it.
    if (!lock || !device->isFocusModeSupported(FocusMode::locked))
        return false;
    return device->setFocusModeLocked(position, std::move(completion));
}

bool KVAutoFocusAtPoint(const std::shared_ptr<CaptureDevice>& device, Point point) {
    CaptureConfigurationLock lock(device);
    if (!lock || !device->traits().focusPointOfInterestSupported || !device->isFocusModeSupported(FocusMode::autoFocus))
        return false;
    // The point goes in first, so that the run started by the mode change already aims at it.
    device->setFocusPointOfInterest(point);
    return device->setFocusMode(FocusMode::autoFocus);
}
