#pragma once

#include "BarcodeScanner/KBSGeometry.h"
#include "korvane/kv_common.h"
#include "platform/PlatformError.h"

#include <json/value.h>

#include <optional>
#include <string>

// The engine's numbers: codes only inside the area, preferred there, or anywhere.
enum KBSCodeLocationConstraint {
    KBSCodeLocationConstraintRestrict = 1,
    KBSCodeLocationConstraintHint = 2,
    KBSCodeLocationConstraintIgnore = 3,
};

enum KBSPrimaryCodeDirection {
    KBSPrimaryCodeDirectionHorizontal = 1,
    KBSPrimaryCodeDirectionVertical = 2,
};

// Where the engine looks for codes in one device orientation, in relative image
// coordinates. A plain value: copies are independent.
struct KBSScanAreaSettings {
    int wideCodesLocationConstraint = KBSCodeLocationConstraintHint;
    int squareCodesLocationConstraint = KBSCodeLocationConstraintHint;
    int primaryDirection = KBSPrimaryCodeDirectionHorizontal;
    KBSRect searchArea = kKBSUnitRect;
    KBSRect wideCodesLocationArea = kKBSUnitRect;
    KBSRect squareCodesLocationArea = kKBSUnitRect;

    static KBSScanAreaSettings defaultPortraitSettings();
    static KBSScanAreaSettings defaultLandscapeSettings();

    // Writes the constraints and areas into scanner settings; the primary direction
    // becomes a direction hint elsewhere.
    void applyToSettings(KvOpaqueBarcodeScannerSettings* settings) const;

    // The dictionary form; nothing, with the error, when an entry is wrong.
    static std::optional<KBSScanAreaSettings> settingsWithDictionary(const Json::Value& dictionary,
                                                                     korvane::platform::PlatformError* error);
    // "hint", "restrict" or "ignore" in any case; 0 with an error otherwise.
    static int constraintFromString(const std::string& text, korvane::platform::PlatformError* error);
    // "horizontal" or "vertical" in any case; 0 with an error otherwise.
    static int directionFromString(const std::string& text, korvane::platform::PlatformError* error);
};
