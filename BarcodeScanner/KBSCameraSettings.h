#pragma once

#include "BarcodeScanner/KBSTorchFlickerSettings.h"
#include "platform/PlatformError.h"

#include <json/value.h>

// Lens-control strategies; other values act as continuous.
enum KBSLensControl {
    KBSLensControlDefault = 0,
    KBSLensControlContinuous = 1,
    KBSLensControlSingleShot = 2,
    KBSLensControlOscillate = 3,
    KBSLensControlFixedPosition = 4,
    KBSLensControlJumpBetweenPositions = 5,
};

// Exposure strategies; other values act as the default.
enum KBSExposureControl {
    KBSExposureControlDefault = 0,
    KBSExposureControlScanFromDisplay = 1,
};

// The camera behaviour a host puts into its scan settings. A plain value: copies are
// independent, lens-control options included.
struct KBSCameraSettings {
    float activeTargetFrameRate = 30;
    float inactiveTargetFrameRate = 30;
    int lensControl = KBSLensControlDefault;
    // Options of the lens control ("interval", "speed", "position", ...); null for none.
    Json::Value lensControlOptions;
    int exposureControl = KBSExposureControlDefault;
    KBSTorchFlickerSettings torchFlickerSettings = KBSTorchFlickerSettingsMake();
    bool onlyFocusByTapping = false;
    // Below 0 keeps the capture device's own level.
    float torchBrightness = -1;

    // The defaults with the dictionary's torch keys read over them. A value of the
    // wrong kind keeps its default and leaves an error (the last one wins); the
    // settings are returned all the same.
    static KBSCameraSettings fromDictionary(const Json::Value& dictionary,
                                            korvane::platform::PlatformError* error);
};
