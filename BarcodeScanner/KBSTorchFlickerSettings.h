#pragma once

// How the torch flickers while scanning; durations in seconds.
struct KBSTorchFlickerSettings {
    bool enabled = false;
    float offDuration = 0;
    float onDuration = 0;

    bool operator==(const KBSTorchFlickerSettings&) const = default;
};

// Flickering off.
inline KBSTorchFlickerSettings KBSTorchFlickerSettingsMake() {
    return {false, 0, 0};
}
