/*
 * Forwards both focus requests to the shared focus functions and keeps no state of its own; the
 * caller gets the result of KVAutoFocusAtPoint unchanged.
 */
#include "BarcodeScanner/KVBuiltInLensControl.h"

#include "BarcodeScanner/KVFocusFunctions.h"

bool KVBuiltInLensControl::autoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                                           korvane::platform::Point pointOfInterest) {
    return KVAutoFocusAtPoint(device, pointOfInterest);
}

void KVBuiltInLensControl::continuousAutoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device) {
    KVStartContinuousAutoFocus(device);
}
