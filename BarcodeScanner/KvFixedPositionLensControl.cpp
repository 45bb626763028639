/*
 * Moves the lens once per options change: applyOptions() stores the position and raises
 * requiresUpdate_, and the next update() lowers the flag and sets the lens.
 */
#include "BarcodeScanner/KvFixedPositionLensControl.h"

#include "BarcodeScanner/KVFocusFunctions.h"

KvFixedPositionLensControl::KvFixedPositionLensControl(const Json::Value& options) {
    applyOptions(options);
}

bool KvFixedPositionLensControl::update(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                                        const korvane::platform::SampleBuffer&,
                                        const korvane::platform::CaptureSession&) {
    float position = 0;
    {
        // Flag and position are taken under one lock, so options arriving during the device call
        // raise the flag again for the next frame. The call itself runs unlocked.
        std::lock_guard lock(mutex_);
        if (!requiresUpdate_)
            return true;
        requiresUpdate_ = false;
        position = position_;
    }
    KVSetFixedLensPosition(device, {}, position);
    return true;
}

void KvFixedPositionLensControl::applyOptions(const Json::Value& options) {
    std::lock_guard lock(mutex_);
    // isObject() must come first, since looking up a key in a JSON array or string is an error.
    const bool given = options.isObject() && options["position"].isNumeric();
    position_ = given ? options["position"].asFloat() : 0.5f;
    requiresUpdate_ = true;
}
