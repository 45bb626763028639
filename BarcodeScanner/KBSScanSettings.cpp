/*
 * Holds one scan configuration in two places: an engine settings handle that this object owns, and
 * plain fields for the camera and scan areas. Symbologies, code limits, timings and named
 * properties are read from and written to the handle, while the fields stay here until they are
 * used. The factories make a handle first, then initialize fills the fields, and only then are
 * dictionary entries laid over them. Copying clones the handle and repeats the fields by hand, so
 * a new field needs a line in copy, and one in initialize if it has a default there.
 */
#include "BarcodeScanner/KBSScanSettings.h"

#include "BarcodeScanner/KVDictionaryReaders.h"
#include "BarcodeScanner/KVEngineInterface.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "BarcodeScanner/KBSError.h"
#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_symbology.h"
#include "platform/JsonDictionary.h"
#include "platform/PlatformLog.h"

#include <json/writer.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace {

using korvane::platform::PlatformError;

constexpr long kDefaultCodeDuplicateFilter = 500;
constexpr KvPresetFlags kOlderDefaultsPreset = 0x100000;
constexpr const char* kPolytraceClassification = "svm_2d_block_classification";
constexpr int kPolytraceClassificationOn = 2;
constexpr const char* kLensPosition = "lensPosition";
// The keys under which a dictionary may configure UPC-A, in the order they are tried.
constexpr std::array<const char*, 4> kUpcaKeys{"upca", "UPCA", "upc12", "UPC12"};
// The models whose camera sits off the centre of a scan case.
constexpr std::array<const char*, 2> kOffCentreCaseModels{"iPod5,1", "iPod7,1"};

// Works in relative coordinates around (0.5, 0.5): a width of 0.8 and a height of 0.2 give {0.1,
// 0.4, 0.8, 0.2}.
KBSRect centeredRect(float width, float height) {
    return {0.5f - width / 2, 0.5f - height / 2, width, height};
}

bool isKnownSymbology(KBSSymbology symbology) {
    const KvSymbology* end = KV_ALL_SYMBOLOGIES + KV_ALL_SYMBOLOGIES_COUNT;
    return std::find(KV_ALL_SYMBOLOGIES, end, static_cast<KvSymbology>(symbology)) != end;
}

// Edges at exactly 0 or 1 pass, so the full unit rectangle is valid; {0.5, 0, 0.6, 1} fails as its
// right edge is at 1.1. A NaN fails too, because these comparisons with it are false.
bool isRelative(const KBSRect& area) {
    return area.width >= 0 && area.height >= 0 && area.maxX() <= 1 && area.maxY() <= 1 && area.minX() >= 0 &&
           area.minY() >= 0;
}

std::string lowerCase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The lower-case word of a string entry; nothing for other values.
std::optional<std::string> wordOf(const Json::Value& dictionary, const char* key) {
    const Json::Value* entry = korvane::platform::dictionaryEntry(dictionary, key);
    if (!entry || !entry->isString())
        return std::nullopt;
    return lowerCase(entry->asString());
}

// Whether the dictionary's own UPC-A entry names its extensions; then the older
// defaults' leading-zero removal is not forced on top of it.
bool namesUpcaExtensions(const Json::Value& dictionary) {
    const Json::Value* symbologies = korvane::platform::dictionaryEntry(dictionary, "symbologies");
    if (!symbologies)
        return false;
    // The first key that holds an object decides, even if a later one names extensions. With
    // "upca": true and an object under "UPCA", the first is passed over and the second decides.
    for (const char* key : kUpcaKeys) {
        const Json::Value* upca = korvane::platform::dictionaryEntry(*symbologies, key);
        if (upca && upca->isObject())
            return upca->isMember("extensions");
    }
    return false;
}

std::string engineMessage(const KvError& error) {
    return error.message ? std::string(error.message) : std::string();
}

} // namespace

KBSScanSettings::KBSScanSettings(KvOpaqueBarcodeScannerSettings* engineSettings) : engineSettings_(engineSettings) {}

KBSScanSettings::~KBSScanSettings() {
    kvEngine().barcode_scanner_settings_release(engineSettings_);
}

std::shared_ptr<KBSScanSettings> KBSScanSettings::defaultSettings() {
    std::shared_ptr<KBSScanSettings> settings(new KBSScanSettings(kvEngine().barcode_scanner_settings_new()));
    settings->setCodeDuplicateFilter(kDefaultCodeDuplicateFilter);
    settings->initialize(true);
    return settings;
}

std::shared_ptr<KBSScanSettings> KBSScanSettings::pre47DefaultSettings() {
    std::shared_ptr<KBSScanSettings> settings(
        new KBSScanSettings(kvEngine().barcode_scanner_settings_new_with_preset(kOlderDefaultsPreset)));
    settings->setCodeDuplicateFilter(kDefaultCodeDuplicateFilter);
    settings->initialize(true);
    return settings;
}

// Besides the fields it writes force_2d_recognition and, when asked, a UPC-A extension into the
// handle, so it overrides what the handle held for these. applyDictionary must call it before it
// reads entries into the fields, or the defaults would wipe them.
void KBSScanSettings::initialize(bool removeUpcaLeadingZero) {
    workingRange = KBSWorkingRangeStandard;
    setForce2dRecognition(false);
    relativeZoom = 0;
    highDensityModeEnabled = false;
    restrictedAreaScanningEnabled = false;
    cameraSettings = KBSCameraSettings();
    motionCompensationEnabled = true;
    codeRejectionEnabled = false;
    targetFrameRate = 60;
    superHighResolutionModeEnabled = false;
    reverseBlurryAlwaysEnabled = false;
    exposureTargetBias = 0;
    cameraFacingPreference = KBSCameraFacingDirectionBack;
    // Assigned directly, since the setters would turn restrictedAreaScanningEnabled on and undo
    // the false set above.
    activeScanningAreaLandscape_ =
        centeredRect(KvDefaultRestrictedScanAreaSizeLandscape.width, KvDefaultRestrictedScanAreaSizeLandscape.height);
    // The portrait size is given for the camera image, which is turned against the view.
    activeScanningAreaPortrait_ =
        centeredRect(KvDefaultRestrictedScanAreaSizePortrait.height, KvDefaultRestrictedScanAreaSizePortrait.width);
    scanningHotSpot_ = {0.5, 0.5};
    useCaseLocationHint = false;
    checkDefaultLocation = true;
    options = Json::Value(Json::objectValue);
    if (!removeUpcaLeadingZero)
        return;
    if (const auto upca = settingsForSymbology(KV_SYMBOLOGY_UPCA))
        upca->setExtensionEnabled("remove_leading_zero", true);
}

// The dictionary is used twice: the engine builds its settings from the whole JSON text, and
// applyDictionary then reads the entries for the fields kept here. A failure in either step gives
// null.
std::shared_ptr<KBSScanSettings> KBSScanSettings::settingsWithDictionary(const Json::Value& dictionary,
                                                                         PlatformError* error) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string json = Json::writeString(writer, dictionary);
    KvError engineError{nullptr, 0};
    KvOpaqueBarcodeScannerSettings* engineSettings =
        kvEngine().barcode_scanner_settings_new_from_json(json.c_str(), &engineError);
    if (!engineSettings) {
        if (error)
            *error = KBSMakeError(1, engineMessage(engineError));
        kvEngine().error_free(&engineError);
        return nullptr;
    }
    std::shared_ptr<KBSScanSettings> settings(new KBSScanSettings(engineSettings));
    if (!settings->applyDictionary(dictionary, error))
        return nullptr;
    return settings;
}

// Returns false at the first wrong entry and leaves the earlier ones applied, so the object is
// only fit for use after true; settingsWithDictionary drops it otherwise.
bool KBSScanSettings::applyDictionary(const Json::Value& dictionary, PlatformError* error) {
    // Only a missing entry gets the default of 500; a present one is left to what the engine made
    // of the JSON.
    if (!korvane::platform::dictionaryEntry(dictionary, "codeDuplicateFilter"))
        setCodeDuplicateFilter(kDefaultCodeDuplicateFilter);
    initialize(!namesUpcaExtensions(dictionary));

    // This word and the working range are optional: a missing entry, a value that is not a string
    // or an unknown word keeps the default from initialize and is no error. "FRONT" matches, as
    // wordOf lowers it.
    if (const auto facing = wordOf(dictionary, "cameraFacingPreference")) {
        if (*facing == "back")
            cameraFacingPreference = KBSCameraFacingDirectionBack;
        else if (*facing == "front")
            cameraFacingPreference = KBSCameraFacingDirectionFront;
    }
    if (const auto range = wordOf(dictionary, "workingRange")) {
        if (*range == "standard")
            workingRange = KBSWorkingRangeStandard;
        else if (*range == "long")
            workingRange = KBSWorkingRangeLong;
    }
    if (!KVGetFloat(dictionary, "relativeZoom", &relativeZoom, false, error) ||
        !KVGetBool(dictionary, "motionCompensationEnabled", &motionCompensationEnabled, false, error) ||
        !KVGetBool(dictionary, "highDensityModeEnabled", &highDensityModeEnabled, false, error) ||
        !KVGetBool(dictionary, "superHighResolutionModeEnabled", &superHighResolutionModeEnabled, false, error) ||
        !KVGetBool(dictionary, "restrictedAreaScanningEnabled", &restrictedAreaScanningEnabled, false, error) ||
        !KVGetBool(dictionary, "codeRejectionEnabled", &codeRejectionEnabled, false, error) ||
        !KVGetPoint(dictionary, "scanningHotSpot", &scanningHotSpot_, false, error))
        return false;
    bool polytrace = false;
    if (!KVGetBool(dictionary, "polytraceEnabled", &polytrace, false, error))
        return false;
    setPolytraceEnabled(polytrace);

    // An area entry that is missing or no object is skipped, but an object with a wrong entry
    // fails the whole dictionary. The target is written only after a complete read.
    for (const auto& [key, target] : {std::pair{"areaSettingsLandscape", &areaSettingsLandscape},
                                      std::pair{"areaSettingsPortrait", &areaSettingsPortrait}}) {
        const Json::Value* entry = korvane::platform::dictionaryEntry(dictionary, key);
        if (!entry || !entry->isObject())
            continue;
        auto area = KBSScanAreaSettings::settingsWithDictionary(*entry, error);
        if (!area)
            return false;
        *target = *area;
    }

    // Starts null, so an empty rectangle afterwards means there is no area to set. A usable one
    // goes through the setter, which turns restricted scanning on even if the dictionary's own
    // switch said false; one outside the unit square is logged and ignored, not reported as an
    // error.
    KBSRect landscape = KBSRect::null();
    if (!KVGetRect(dictionary, "activeScanningAreaLandscape", &landscape, false, error))
        return false;
    if (!landscape.isEmpty())
        setActiveScanningAreaLandscape(landscape);
    KBSRect portrait = KBSRect::null();
    if (!KVGetRect(dictionary, "activeScanningAreaPortrait", &portrait, false, error))
        return false;
    if (!portrait.isEmpty())
        setActiveScanningAreaPortrait(portrait);

    // Numbers and numeric texts give a position; other values have none.
    if (const Json::Value* lens = korvane::platform::dictionaryEntry(dictionary, kLensPosition)) {
        // Clamped as a double first, because converting a value outside the range of int is
        // undefined: 3e9 becomes 2147483647. setProperty then narrows it further for the camera.
        if (const auto position = korvane::platform::numericValue(*lens))
            setProperty(kLensPosition, static_cast<int>(std::clamp(*position, -2147483648.0, 2147483647.0)));
    }
    // Comes last and replaces the whole struct, including the lens control that a lens position
    // has just set.
    if (const Json::Value* camera = korvane::platform::dictionaryEntry(dictionary, "cameraSettings");
        camera && camera->isObject())
        cameraSettings = KBSCameraSettings::fromDictionary(*camera, error);
    return true;
}

std::shared_ptr<KBSScanSettings> KBSScanSettings::copy() const {
    std::shared_ptr<KBSScanSettings> other(
        new KBSScanSettings(kvEngine().barcode_scanner_settings_clone(engineSettings_)));
    other->workingRange = workingRange;
    other->setForce2dRecognition(force2dRecognition());
    other->relativeZoom = relativeZoom;
    other->highDensityModeEnabled = highDensityModeEnabled;
    other->restrictedAreaScanningEnabled = restrictedAreaScanningEnabled;
    other->motionCompensationEnabled = motionCompensationEnabled;
    other->cameraSettings = cameraSettings;
    other->superHighResolutionModeEnabled = superHighResolutionModeEnabled;
    other->codeRejectionEnabled = codeRejectionEnabled;
    other->exposureTargetBias = exposureTargetBias;
    other->reverseBlurryAlwaysEnabled = reverseBlurryAlwaysEnabled;
    other->cameraFacingPreference = cameraFacingPreference;
    other->areaSettingsPortrait = areaSettingsPortrait;
    other->areaSettingsLandscape = areaSettingsLandscape;
    other->activeScanningAreaPortrait_ = activeScanningAreaPortrait_;
    other->activeScanningAreaLandscape_ = activeScanningAreaLandscape_;
    other->scanningHotSpot_ = scanningHotSpot_;
    other->useCaseLocationHint = useCaseLocationHint;
    other->targetFrameRate = targetFrameRate;
    other->options = options;
    other->setMaxNumberOfCodesPerFrame(maxNumberOfCodesPerFrame());
    other->setPolytraceEnabled(polytraceEnabled_);
    // Must follow setPolytraceEnabled, which sets this flag to the opposite of its argument and
    // would overwrite the copied value.
    other->checkDefaultLocation = checkDefaultLocation;
    return other;
}

// While restriction is off the stored area is kept but hidden: callers get the full unit
// rectangle, and the stored area shows again once the switch goes back on.
KBSRect KBSScanSettings::activeScanningAreaPortrait() const {
    return restrictedAreaScanningEnabled ? activeScanningAreaPortrait_ : kKBSUnitRect;
}

KBSRect KBSScanSettings::activeScanningAreaLandscape() const {
    return restrictedAreaScanningEnabled ? activeScanningAreaLandscape_ : kKBSUnitRect;
}

// A wrong area changes nothing, so both the earlier area and the switch survive. A valid one also
// turns restriction on, without which the getter would go on returning the unit rectangle.
void KBSScanSettings::setActiveScanningAreaPortrait(const KBSRect& area) {
    if (!isRelative(area)) {
        korvane::platform::platformLog("The scanning area does not seem to be correct. The rectangle should have all "
                                       "four points between (0,0) and (1,1).");
        return;
    }
    activeScanningAreaPortrait_ = area;
    restrictedAreaScanningEnabled = true;
}

void KBSScanSettings::setActiveScanningAreaLandscape(const KBSRect& area) {
    if (!isRelative(area)) {
        korvane::platform::platformLog("The scanning area does not seem to be correct. The rectangle should have all "
                                       "four points between (0,0) and (1,1).");
        return;
    }
    activeScanningAreaLandscape_ = area;
    restrictedAreaScanningEnabled = true;
}

void KBSScanSettings::setActiveScanningArea(const KBSRect& area) {
    setActiveScanningAreaLandscape(area);
    setActiveScanningAreaPortrait(area);
}

void KBSScanSettings::setScanningHotSpot(const KBSPoint& hotSpot) {
    scanningHotSpot_ = hotSpot;
    for (KBSRect* area : {&activeScanningAreaLandscape_, &activeScanningAreaPortrait_})
        *area = {0, hotSpot.y - area->height / 2, 1.0, area->height};
}

// Changes the classification property in two cases only: switching on turns a negative value into
// 2, and switching off turns 2 into -1. Another value, such as 1, survives both calls.
void KBSScanSettings::setPolytraceEnabled(bool enabled) {
    polytraceEnabled_ = enabled;
    checkDefaultLocation = !enabled;
    const int classification = valueForProperty(kPolytraceClassification);
    if (enabled && classification < 0)
        setProperty(kPolytraceClassification, kPolytraceClassificationOn);
    else if (!enabled && classification == kPolytraceClassificationOn)
        setProperty(kPolytraceClassification, -1);
}

void KBSScanSettings::setEngineSettings(KvOpaqueBarcodeScannerSettings* settings) {
    // Setting the same handle again must do nothing, or it would be released and then kept in use.
    // Otherwise this object takes over the new handle without a retain and releases it in the
    // destructor.
    if (settings == engineSettings_)
        return;
    kvEngine().barcode_scanner_settings_release(engineSettings_);
    engineSettings_ = settings;
}

void KBSScanSettings::setSymbologyEnabled(KBSSymbology symbology, bool enabled) {
    // The engine aborts on a value that is not one of its symbologies.
    if (!isKnownSymbology(symbology))
        return;
    kvEngine().barcode_scanner_settings_set_symbology_enabled(engineSettings_, static_cast<KvSymbology>(symbology),
                                                              enabled);
}

void KBSScanSettings::enableSymbologies(const std::set<KBSSymbology>& symbologies) {
    for (const KBSSymbology symbology : symbologies)
        setSymbologyEnabled(symbology, true);
}

std::set<KBSSymbology> KBSScanSettings::enabledSymbologies() const {
    std::set<KBSSymbology> enabled;
    // Walks the engine's table of symbologies, since the handle is asked for one at a time; a
    // symbology without settings counts as not enabled.
    for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i) {
        const KvOpaqueSymbologySettings* symbology =
            kvEngine().barcode_scanner_settings_get_symbology_settings(engineSettings_, KV_ALL_SYMBOLOGIES[i]);
        if (symbology && kvEngine().symbology_settings_is_enabled(symbology))
            enabled.insert(KV_ALL_SYMBOLOGIES[i]);
    }
    return enabled;
}

// Null means the value is unknown or the engine has no settings for it, so callers must check. The
// returned object is built on the engine's handle for the symbology together with the settings
// handle it came from.
std::shared_ptr<KBSSymbologySettings> KBSScanSettings::settingsForSymbology(KBSSymbology symbology) const {
    if (!isKnownSymbology(symbology))
        return nullptr;
    KvOpaqueSymbologySettings* handle =
        kvEngine().barcode_scanner_settings_get_symbology_settings(engineSettings_, static_cast<KvSymbology>(symbology));
    if (!handle)
        return nullptr;
    return std::make_shared<KBSSymbologySettings>(handle, engineSettings_);
}

long KBSScanSettings::maxNumberOfCodesPerFrame() const {
    return kvEngine().barcode_scanner_settings_get_max_number_of_codes_per_frame(engineSettings_);
}

void KBSScanSettings::setMaxNumberOfCodesPerFrame(long count) {
    kvEngine().barcode_scanner_settings_set_max_number_of_codes_per_frame(engineSettings_, static_cast<uint32_t>(count));
}

long KBSScanSettings::codeDuplicateFilter() const {
    return kvEngine().barcode_scanner_settings_get_code_duplicate_filter(engineSettings_);
}

void KBSScanSettings::setCodeDuplicateFilter(long milliseconds) {
    kvEngine().barcode_scanner_settings_set_code_duplicate_filter(engineSettings_, static_cast<int32_t>(milliseconds));
}

long KBSScanSettings::codeCachingDuration() const {
    return kvEngine().barcode_scanner_settings_get_code_caching_duration(engineSettings_);
}

void KBSScanSettings::setCodeCachingDuration(long milliseconds) {
    kvEngine().barcode_scanner_settings_set_code_caching_duration(engineSettings_, static_cast<int32_t>(milliseconds));
}

// Needs a value above 0, so a negative one reads as off here, whereas switchEnabled takes every
// value but 0 as on.
bool KBSScanSettings::force2dRecognition() const {
    return valueForProperty("force_2d_recognition") > 0;
}

void KBSScanSettings::setForce2dRecognition(bool enabled) {
    setSwitch("force_2d_recognition", enabled);
}

bool KBSScanSettings::blurryEnabled() const {
    return switchEnabled("blurry_enabled");
}

void KBSScanSettings::setBlurryEnabled(bool enabled) {
    setSwitch("blurry_enabled", enabled);
}

bool KBSScanSettings::sharpEnabled() const {
    return switchEnabled("sharp_enabled");
}

void KBSScanSettings::setSharpEnabled(bool enabled) {
    setSwitch("sharp_enabled", enabled);
}

bool KBSScanSettings::glareCompensationEnabled() const {
    return switchEnabled("glare_compensation_enabled");
}

void KBSScanSettings::setGlareCompensationEnabled(bool enabled) {
    setSwitch("glare_compensation_enabled", enabled);
}

bool KBSScanSettings::sharpSymbolCountCheckEnabled() const {
    return switchEnabled("sharp_symbol_count_check_enabled");
}

void KBSScanSettings::setSharpSymbolCountCheckEnabled(bool enabled) {
    setSwitch("sharp_symbol_count_check_enabled", enabled);
}

bool KBSScanSettings::switchEnabled(const char* name) const {
    return valueForProperty(name) != 0;
}

void KBSScanSettings::setSwitch(const char* name, bool enabled) {
    kvEngine().barcode_scanner_settings_set_property(engineSettings_, name, enabled ? 1 : 0);
}

// The lens position also drives the camera settings: the value is cut to 0..100 and scaled to
// 0..1, so 37 gives 0.37 and 250 gives 1.0. The engine still gets the number as passed, here 250.
// Any earlier lens options are replaced.
void KBSScanSettings::setProperty(const std::string& name, int value) {
    if (name == kLensPosition) {
        cameraSettings.lensControl = KBSLensControlFixedPosition;
        Json::Value lensOptions(Json::objectValue);
        lensOptions["position"] = static_cast<float>(std::clamp(value, 0, 100)) * 0.01f;
        cameraSettings.lensControlOptions = lensOptions;
    }
    kvEngine().barcode_scanner_settings_set_property(engineSettings_, name.c_str(), value);
}

int KBSScanSettings::valueForProperty(const std::string& name) const {
    return kvEngine().barcode_scanner_settings_get_property(engineSettings_, name.c_str());
}

// Takes turns with setupEngineScanAreaForCase: the useCaseLocationHint flag lets exactly one of
// the two write, so the layout for a case is not overwritten from here.
void KBSScanSettings::setupEngineScanAreas(const KBSRect& area, const KBSPoint& hotSpot, bool isLandscape) {
    if (useCaseLocationHint)
        return;
    kvEngine().barcode_scanner_settings_set_restricted_scan_area(engineSettings_, isLandscape, KBSRectToKvRect(area),
                                                                 KBSPointToKvPoint(hotSpot));
}

void KBSScanSettings::setupEngineScanAreaForCase(float height1d, float height2d) {
    if (!useCaseLocationHint)
        return;
    const std::string model = KVSystemUtils::deviceModel();
    const bool offCentre = std::ranges::find(kOffCentreCaseModels, model) != kOffCentreCaseModels.end();
    // The heights are laid along x around this centre: with height1d 0.2 the band runs from 0.4 to
    // 0.6, or from 0.35 to 0.55 on the off-centre models.
    const float centre = offCentre ? 0.45f : 0.5f;
    KVEngineInterface& engine = kvEngine();
    engine.barcode_scanner_settings_set_search_area(engineSettings_,
                                                    KvRectangleF{centre - height1d / 2, 0.0f, height1d, 1.0f});
    engine.barcode_scanner_settings_set_code_location_area_1d(
        engineSettings_, KvRectangleF{centre - height1d / 2, 0.35f, height1d, 0.65f});
    // A band narrower than 0.1 is binding, a wider one only a preference: 0.05 gives restrict, 0.2
    // gives hint.
    engine.barcode_scanner_settings_set_code_location_constraint_1d(
        engineSettings_, height1d < 0.1f ? KV_CODE_LOCATION_RESTRICT : KV_CODE_LOCATION_HINT);
    KvRectangleF area2d{centre - height2d / 2, 0.0f, height2d, 1.0f};
    // Keeps the area inside the image. The left edge is moved first and the width cut after it:
    // height2d 1.2 around 0.5 starts at -0.1, moves to 0 and is then cut from 1.2 to 1.
    if (area2d.x < 0)
        area2d.x = 0;
    if (area2d.x + area2d.width > 1.0f)
        area2d.width = 1.0f - area2d.x;
    engine.barcode_scanner_settings_set_code_location_area_2d(engineSettings_, area2d);
    engine.barcode_scanner_settings_set_code_location_constraint_2d(engineSettings_, KV_CODE_LOCATION_RESTRICT);
}
