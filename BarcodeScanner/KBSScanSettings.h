#pragma once

#include "BarcodeScanner/KBSCameraSettings.h"
#include "BarcodeScanner/KBSGeometry.h"
#include "BarcodeScanner/KBSScanAreaSettings.h"
#include "BarcodeScanner/KBSSymbologySettings.h"
#include "korvane/kv_common.h"
#include "platform/PlatformError.h"

#include <json/value.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

// A symbology bit of the scanning interface.
using KBSSymbology = long;

enum KBSWorkingRange { KBSWorkingRangeStandard = 0, KBSWorkingRangeLong = 1 };
enum KBSCameraFacingDirection { KBSCameraFacingDirectionBack = 0, KBSCameraFacingDirectionFront = 1 };

// The settings a host builds before scanning: front-end preferences beside engine
// settings that always hold the engine form of everything the engine must see. Made
// only by the factories, the dictionary form or a copy.
class KBSScanSettings {
public:
    static std::shared_ptr<KBSScanSettings> defaultSettings();
    // On the engine's older defaults.
    static std::shared_ptr<KBSScanSettings> pre47DefaultSettings();
    // The dictionary form: the engine reads its own keys, the front end the rest.
    // Nothing, with the error, when the engine or a front-end reader refuses an entry.
    static std::shared_ptr<KBSScanSettings> settingsWithDictionary(const Json::Value& dictionary,
                                                                   korvane::platform::PlatformError* error);
    // A deep copy with engine settings of its own.
    std::shared_ptr<KBSScanSettings> copy() const;

    ~KBSScanSettings();
    KBSScanSettings(const KBSScanSettings&) = delete;
    KBSScanSettings& operator=(const KBSScanSettings&) = delete;

    // Front-end preferences, read by the picker, the camera and the recognition side.
    int workingRange = KBSWorkingRangeStandard;
    float relativeZoom = 0;
    bool highDensityModeEnabled = false;
    // When off the whole frame is scanned and the active areas read as the unit square.
    bool restrictedAreaScanningEnabled = false;
    bool motionCompensationEnabled = true;
    bool codeRejectionEnabled = false;
    bool superHighResolutionModeEnabled = false;
    bool reverseBlurryAlwaysEnabled = false;
    float exposureTargetBias = 0;
    float targetFrameRate = 60;
    int cameraFacingPreference = KBSCameraFacingDirectionBack;
    bool useCaseLocationHint = false;
    bool checkDefaultLocation = true;
    std::optional<KBSScanAreaSettings> areaSettingsPortrait;
    std::optional<KBSScanAreaSettings> areaSettingsLandscape;
    // Free-form host options; copied with the settings.
    Json::Value options{Json::objectValue};
    KBSCameraSettings cameraSettings;

    KBSRect activeScanningAreaPortrait() const;
    KBSRect activeScanningAreaLandscape() const;
    // A rectangle outside the unit square is logged and ignored; an accepted one
    // switches restricted area scanning on.
    void setActiveScanningAreaPortrait(const KBSRect& area);
    void setActiveScanningAreaLandscape(const KBSRect& area);
    void setActiveScanningArea(const KBSRect& area);
    KBSPoint scanningHotSpot() const { return scanningHotSpot_; }
    // The same point under the name hosts of earlier releases call.
    KBSPoint scannningHotSpot() const { return scanningHotSpot_; }
    // Centres both active areas vertically on the hot spot, across the full width.
    void setScanningHotSpot(const KBSPoint& hotSpot);

    bool isPolytraceEnabled() const { return polytraceEnabled_; }
    // Tracking mode: location checks off and the engine's 2D block classification on,
    // unless the host chose a classification of its own.
    void setPolytraceEnabled(bool enabled);

    // The engine settings; the object owns one reference. Assigning hands over the
    // reference of the new handle.
    KvOpaqueBarcodeScannerSettings* engineSettings() const { return engineSettings_; }
    void setEngineSettings(KvOpaqueBarcodeScannerSettings* settings);

    // Unknown symbology values are ignored.
    void setSymbologyEnabled(KBSSymbology symbology, bool enabled);
    void enableSymbologies(const std::set<KBSSymbology>& symbologies);
    std::set<KBSSymbology> enabledSymbologies() const;
    // Nothing for a value that is not a symbology of these settings.
    std::shared_ptr<KBSSymbologySettings> settingsForSymbology(KBSSymbology symbology) const;

    long maxNumberOfCodesPerFrame() const;
    void setMaxNumberOfCodesPerFrame(long count);
    long codeDuplicateFilter() const;
    void setCodeDuplicateFilter(long milliseconds);
    long codeCachingDuration() const;
    void setCodeCachingDuration(long milliseconds);

    bool force2dRecognition() const;
    void setForce2dRecognition(bool enabled);
    // An engine switch the settings do not hold reads as on.
    bool blurryEnabled() const;
    void setBlurryEnabled(bool enabled);
    bool sharpEnabled() const;
    void setSharpEnabled(bool enabled);
    bool glareCompensationEnabled() const;
    void setGlareCompensationEnabled(bool enabled);
    bool sharpSymbolCountCheckEnabled() const;
    void setSharpSymbolCountCheckEnabled(bool enabled);

    // "lensPosition" also fixes the lens at value / 100 (clamped to 0..1).
    void setProperty(const std::string& name, int value);
    // -1 when the engine settings hold no such property.
    int valueForProperty(const std::string& name) const;

    // The restricted area and hot spot, already in relative image coordinates, when no
    // scan case is used; nothing otherwise.
    void setupEngineScanAreas(const KBSRect& area, const KBSPoint& hotSpot, bool isLandscape);
    // Fixed areas for scanning through a case, when one is used; nothing otherwise.
    void setupEngineScanAreaForCase(float height1d, float height2d);

private:
    explicit KBSScanSettings(KvOpaqueBarcodeScannerSettings* engineSettings);
    // Sets the front-end defaults; the older-defaults variant also strips UPC-A's
    // leading zero.
    void initialize(bool removeUpcaLeadingZero);
    bool applyDictionary(const Json::Value& dictionary, korvane::platform::PlatformError* error);
    bool switchEnabled(const char* name) const;
    void setSwitch(const char* name, bool enabled);

    KBSRect activeScanningAreaPortrait_;
    KBSRect activeScanningAreaLandscape_;
    KBSPoint scanningHotSpot_{0.5, 0.5};
    bool polytraceEnabled_ = false;
    KvOpaqueBarcodeScannerSettings* engineSettings_;
};
