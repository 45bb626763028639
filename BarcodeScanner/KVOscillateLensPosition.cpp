/*
 * Moves the lens along a sine of the clock's time, one step per frame. The focus calls only switch
 * a flag under the mutex, and update() reads it on the next frame to decide whether to move the
 * lens. Frames are passed for recognition in either state.
 */
#include "BarcodeScanner/KVOscillateLensPosition.h"

#include "BarcodeScanner/KVFocusFunctions.h"

#include <cmath>

namespace {

// The object check comes first because looking up a key in a JSON array or string is an error. A
// missing key reads as null, which is not numeric, so it gives the fallback too.
float floatOption(const Json::Value& options, const char* key, float fallback) {
    if (!options.isObject() || !options[key].isNumeric())
        return fallback;
    return options[key].asFloat();
}

} // namespace

KVOscillateLensPosition::KVOscillateLensPosition(const Json::Value& options, const KbClock& clock) : clock_(clock) {
    applyOptions(options);
}

bool KVOscillateLensPosition::autoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                                              korvane::platform::Point pointOfInterest) {
    {
        std::lock_guard lock(mutex_);
        // Cleared before the focus request, so that later updates leave the lens to the auto
        // focus.
        oscillate_ = false;
    }
    return KVAutoFocusAtPoint(device, pointOfInterest);
}

void KVOscillateLensPosition::continuousAutoFocusDevice(const std::shared_ptr<korvane::platform::CaptureDevice>&) {
    std::lock_guard lock(mutex_);
    oscillate_ = true;
}

bool KVOscillateLensPosition::update(const std::shared_ptr<korvane::platform::CaptureDevice>& device,
                                     const korvane::platform::SampleBuffer&,
                                     const korvane::platform::CaptureSession&) {
    float position = 0;
    {
        std::lock_guard lock(mutex_);
        if (!oscillate_)
            return true;
        const float t = static_cast<float>(clock_.nanoseconds() * 1e-9);
        // With the defaults the position runs between 0.1 and 0.5, and one sweep takes 2 * pi / 6,
        // about 1.05 seconds.
        position = std::sin(t * speed_) * amplitude_ + center_;
    }
    // The mutex is already released here, so a focus call on another queue need not wait for the
    // device.
    KVSetFixedLensPosition(device, {}, position);
    return true;
}

// An option left out returns to its default rather than keeping its earlier value.
void KVOscillateLensPosition::applyOptions(const Json::Value& options) {
    std::lock_guard lock(mutex_);
    speed_ = floatOption(options, "speed", 6);
    amplitude_ = floatOption(options, "amplitude", 0.2f);
    center_ = floatOption(options, "center", 0.3f);
}
