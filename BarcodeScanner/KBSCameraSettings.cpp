/*
 * Reads the torch keys of a settings dictionary over the default camera settings, converting the
 * flicker times from milliseconds to the seconds that the settings hold.
 */
#include "BarcodeScanner/KBSCameraSettings.h"

#include "BarcodeScanner/KVDictionaryReaders.h"

namespace {

constexpr float kMillisecondsPerSecond = 1000.0f;

} // namespace

KBSCameraSettings KBSCameraSettings::fromDictionary(const Json::Value& dictionary,
                                                    korvane::platform::PlatformError* error) {
    KBSCameraSettings settings;
    KBSTorchFlickerSettings& flicker = settings.torchFlickerSettings;
    KVGetBool(dictionary, "torchFlickeringEnabled", &flicker.enabled, false, error);
    // Filled with the default in milliseconds first, so it holds a usable value even if the read
    // supplies none. A value of 250 is stored as 0.25.
    float onMilliseconds = flicker.onDuration * kMillisecondsPerSecond;
    if (KVGetFloat(dictionary, "torchFlickeringOnMs", &onMilliseconds, false, error))
        flicker.onDuration = onMilliseconds / kMillisecondsPerSecond;
    float offMilliseconds = flicker.offDuration * kMillisecondsPerSecond;
    if (KVGetFloat(dictionary, "torchFlickeringOffMs", &offMilliseconds, false, error))
        flicker.offDuration = offMilliseconds / kMillisecondsPerSecond;
    KVGetFloat(dictionary, "torchBrightness", &settings.torchBrightness, false, error);
    return settings;
}
