/*
 * Checks scan settings from both sides: the values a host reads and writes, and what arrives in
 * the engine settings object behind them. The first tests cover factory defaults, scanning areas,
 * the dictionary form with its errors, and copies. The ScanSettingsOnTheEngine tests write through
 * the settings object and mostly read back through the engine's own C functions, so a value that
 * was only cached in front of the engine would be noticed. The scan case test also replaces the
 * global system environment and puts it back at the end.
 */
#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVSystemUtils.h"
#include "JsonFixture.h"

#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_symbology.h"
#include "platform/PlatformLog.h"

#include <gtest/gtest.h>

namespace {

using korvane::platform::LogCapture;
using korvane::platform::PlatformError;

// Compares with a tolerance because fractions such as 0.475 or 0.35 have no exact binary form and
// may be rounded differently on the way through the engine. The label names the failing case in
// the output.
void expectRect(KvRectangleF actual, KBSRect expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-6) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-6) << what;
}

// The result of settingsForSymbology is used unchecked, which holds only for a symbology the
// engine knows; for others it is empty.
bool upcaStripsLeadingZero(const KBSScanSettings& settings) {
    return settings.settingsForSymbology(KV_SYMBOLOGY_UPCA)->isExtensionEnabled("remove_leading_zero");
}

// Both factories must agree on every value in the loop. The property checked after the loop is
// what marks the older set of defaults.
TEST(ScanSettings, FactoriesSetTheFrontEndDefaults) {
    for (const auto& settings : {KBSScanSettings::defaultSettings(), KBSScanSettings::pre47DefaultSettings()}) {
        EXPECT_EQ(settings->workingRange, KBSWorkingRangeStandard);
        EXPECT_FALSE(settings->force2dRecognition());
        EXPECT_EQ(settings->relativeZoom, 0);
        EXPECT_FALSE(settings->highDensityModeEnabled);
        EXPECT_FALSE(settings->restrictedAreaScanningEnabled);
        EXPECT_TRUE(settings->motionCompensationEnabled);
        EXPECT_FALSE(settings->codeRejectionEnabled);
        EXPECT_EQ(settings->targetFrameRate, 60);
        EXPECT_FALSE(settings->superHighResolutionModeEnabled);
        EXPECT_FALSE(settings->reverseBlurryAlwaysEnabled);
        EXPECT_EQ(settings->exposureTargetBias, 0);
        EXPECT_EQ(settings->cameraFacingPreference, KBSCameraFacingDirectionBack);
        EXPECT_EQ(settings->scanningHotSpot(), (KBSPoint{0.5, 0.5}));
        EXPECT_FALSE(settings->useCaseLocationHint);
        EXPECT_TRUE(settings->checkDefaultLocation);
        EXPECT_FALSE(settings->isPolytraceEnabled());
        EXPECT_FALSE(settings->areaSettingsPortrait || settings->areaSettingsLandscape);
        EXPECT_TRUE(settings->options.isObject() && settings->options.empty());
        EXPECT_EQ(settings->codeDuplicateFilter(), 500);
        EXPECT_TRUE(upcaStripsLeadingZero(*settings));
        // Restricted scanning is off, so the areas read as the whole frame until it is on.
        EXPECT_EQ(settings->activeScanningAreaLandscape(), kKBSUnitRect);
        // The switch changes only what the getters report: the default areas appear without having
        // been set here. Both are centred on the hot spot at 0.5, so landscape starts at 0.5 -
        // 0.25 / 2 = 0.375 and portrait at 0.5 - 0.2 / 2 = 0.4.
        settings->restrictedAreaScanningEnabled = true;
        EXPECT_EQ(settings->activeScanningAreaLandscape(), (KBSRect{0, 0.375, 1, 0.25}));
        EXPECT_EQ(settings->activeScanningAreaPortrait(), (KBSRect{0, 0.4f, 1, 0.2f}));
    }
    EXPECT_EQ(KBSScanSettings::pre47DefaultSettings()->valueForProperty("use_pre4.6_defaults"), 1);
}

TEST(ScanSettings, ActiveAreasAreCheckedAndFollowTheHotSpot) {
    const auto settings = KBSScanSettings::defaultSettings();
    {
        LogCapture log;
        // Reaches x = 0.5 + 0.6 = 1.1, outside the unit square. The setter logs one line and does
        // not turn restricted scanning on, which a valid area does.
        settings->setActiveScanningAreaPortrait({0.5, 0.5, 0.6, 0.2});
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "The scanning area does not seem to be correct. The rectangle should have all four "
                                  "points between (0,0) and (1,1).");
    }
    EXPECT_FALSE(settings->restrictedAreaScanningEnabled);
    settings->setScanningHotSpot({0.2, 0.3});
    settings->setActiveScanningAreaPortrait({0.1, 0.1, 0.5, 0.5});
    EXPECT_TRUE(settings->restrictedAreaScanningEnabled);
    EXPECT_EQ(settings->activeScanningAreaPortrait(), (KBSRect{0.1, 0.1, 0.5, 0.5}));
    const KBSRect landscape = settings->activeScanningAreaLandscape();
    // The landscape area was never set, so it follows the hot spot: 0.3 - 0.25 / 2 = 0.175. Only y
    // moves; the hot spot's x of 0.2 leaves the full width in place.
    EXPECT_DOUBLE_EQ(landscape.y, 0.175);
    EXPECT_EQ(landscape.x, 0);
    EXPECT_EQ(landscape.width, 1);
    EXPECT_EQ(landscape.height, 0.25);
}

// The first document gives a value to many keys and shows which ones win when two touch the same
// setting. The second shows the fallbacks, and that keys it does give replace the defaults.
TEST(ScanSettings, DictionaryFormReadsFrontEndKeys) {
    PlatformError error;
    const auto settings = KBSScanSettings::settingsWithDictionary(jsonOf(R"({
        "workingRange": "LONG", "cameraFacingPreference": "Front", "relativeZoom": 0.5,
        "highDensityModeEnabled": true, "codeRejectionEnabled": true, "scanningHotSpot": {"x": 0.5, "y": 0.3},
        "restrictedAreaScanningEnabled": false, "activeScanningAreaPortrait": [0, 0.3, 1, 0.4],
        "areaSettingsLandscape": {"primaryDirection": "vertical"}, "lensPosition": 30,
        "cameraSettings": {"torchBrightness": 0.75}, "maxNumberOfCodesPerFrame": 4,
        "properties": {"force_2d_recognition": 1, "svm_2d_block_classification": 1}})"),
        &error);
    ASSERT_TRUE(settings) << error.message;
    EXPECT_EQ(settings->workingRange, KBSWorkingRangeLong);
    EXPECT_EQ(settings->cameraFacingPreference, KBSCameraFacingDirectionFront);
    EXPECT_EQ(settings->relativeZoom, 0.5f);
    EXPECT_TRUE(settings->highDensityModeEnabled && settings->codeRejectionEnabled);
    // The hot spot is stored as read; it does not move the areas.
    EXPECT_EQ(settings->scanningHotSpot(), (KBSPoint{0.5, 0.3f}));
    // The area comes after the switch and turns it on.
    EXPECT_TRUE(settings->restrictedAreaScanningEnabled);
    // Written with float literals because the numbers were read in single precision: 0.3f widened
    // to double is not the same number as 0.3.
    EXPECT_EQ(settings->activeScanningAreaPortrait(), (KBSRect{0, 0.3f, 1, 0.4f}));
    ASSERT_TRUE(settings->areaSettingsLandscape);
    EXPECT_EQ(settings->areaSettingsLandscape->primaryDirection, KBSPrimaryCodeDirectionVertical);
    EXPECT_FALSE(settings->areaSettingsPortrait);
    // The camera settings are read after the lens position and replace its lens control.
    EXPECT_EQ(settings->cameraSettings.lensControl, KBSLensControlDefault);
    EXPECT_EQ(settings->cameraSettings.torchBrightness, 0.75f);
    // The property keeps the number from the document even though the lens control derived from it
    // was replaced.
    EXPECT_EQ(settings->valueForProperty("lensPosition"), 30);
    EXPECT_EQ(settings->maxNumberOfCodesPerFrame(), 4);
    // The key is absent from this document, so the factory default of 500 stays.
    EXPECT_EQ(settings->codeDuplicateFilter(), 500);
    // The defaults are set after the engine read its keys.
    EXPECT_FALSE(settings->force2dRecognition());
    EXPECT_EQ(settings->valueForProperty("svm_2d_block_classification"), 1);
    EXPECT_FALSE(settings->isPolytraceEnabled());
    EXPECT_TRUE(settings->checkDefaultLocation);
    EXPECT_TRUE(upcaStripsLeadingZero(*settings));

    const auto others = KBSScanSettings::settingsWithDictionary(
        jsonOf(R"({"workingRange": "far", "cameraFacingPreference": 1, "codeDuplicateFilter": 200,
                   "symbologies": {"UPCA": {"enabled": true, "extensions": []}}})"),
        &error);
    ASSERT_TRUE(others) << error.message;
    // An unknown word for the working range is no error: "far" falls back to the standard range.
    // The wrong type for relativeZoom in the failure test below, in contrast, rejects the whole
    // document.
    EXPECT_EQ(others->workingRange, KBSWorkingRangeStandard);
    EXPECT_EQ(others->cameraFacingPreference, KBSCameraFacingDirectionBack);
    EXPECT_EQ(others->codeDuplicateFilter(), 200);
    // The document lists UPCA with an empty extension list, and the default extension is not added
    // on top. The first document does not mention UPCA and so gets it.
    EXPECT_FALSE(upcaStripsLeadingZero(*others));
}

// A rejected document yields no settings at all, never a partly filled object, and the error names
// the key or value at fault.
TEST(ScanSettings, DictionaryFailuresReturnNothingWithTheMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"relativeZoom": "near"})", "'relativeZoom' must be numeric"},
        {R"({"scanningHotSpot": [0.5]})", "'scanningHotSpot' must either be an object, or an array of size 2"},
        {R"({"polytraceEnabled": "on"})", "'polytraceEnabled' must be boolean"},
        {R"({"areaSettingsPortrait": {"primaryDirection": "up"}})",
         "invalid direction 'up', Must be vertical or horizontal"},
        {R"({"activeScanningAreaLandscape": {"x": 0}})", "'y' does not exist"},
    };
    for (const auto& [json, message] : cases) {
        // A fresh error for each case, so a message left by the previous one cannot make a silent
        // failure pass.
        PlatformError error;
        EXPECT_FALSE(KBSScanSettings::settingsWithDictionary(jsonOf(json), &error)) << json;
        EXPECT_EQ(error, (PlatformError{"KBSErrorDomain", 1, message}));
    }
    PlatformError error;
    EXPECT_FALSE(KBSScanSettings::settingsWithDictionary(jsonOf(R"({"maxNumberOfCodesPerFrame": "many"})"), &error));
    EXPECT_EQ(error.domain, "KBSErrorDomain");
    // A search backwards from position 0 can match only at the start, so this tests the prefix;
    // the rest of the wording is left open.
    EXPECT_EQ(error.message.rfind("'maxNumberOfCodesPerFrame'", 0), 0u) << error.message;
}

TEST(ScanSettings, CopiesAreDeepAndKeepEveryValue) {
    const auto source = KBSScanSettings::defaultSettings();
    source->setPolytraceEnabled(true);
    // Turning polytrace on clears this flag, so it is set again afterwards. A copy that called the
    // polytrace setter last would lose the value, and the check on the copy would catch it.
    source->checkDefaultLocation = true;
    source->setActiveScanningAreaLandscape({0, 0.25, 1, 0.5});
    source->options["host"] = "value";
    source->areaSettingsPortrait = KBSScanAreaSettings::defaultPortraitSettings();
    source->targetFrameRate = 24;
    source->setMaxNumberOfCodesPerFrame(3);
    source->setSymbologyEnabled(KV_SYMBOLOGY_QR, false);
    const auto copy = source->copy();
    // Two settings objects sharing one engine object would see each other's changes, so the copy
    // needs its own.
    EXPECT_NE(copy->engineSettings(), source->engineSettings());
    EXPECT_TRUE(copy->isPolytraceEnabled());
    EXPECT_TRUE(copy->checkDefaultLocation);
    EXPECT_EQ(copy->activeScanningAreaLandscape(), (KBSRect{0, 0.25, 1, 0.5}));
    EXPECT_EQ(copy->options["host"].asString(), "value");
    EXPECT_TRUE(copy->areaSettingsPortrait);
    EXPECT_EQ(copy->targetFrameRate, 24);
    EXPECT_EQ(copy->maxNumberOfCodesPerFrame(), 3);

    // Changes on the copy must stay there. QR was turned off in the source, so a shared engine
    // object would show up as QR enabled in both.
    copy->setSymbologyEnabled(KV_SYMBOLOGY_QR, true);
    copy->options["host"] = "changed";
    EXPECT_FALSE(source->enabledSymbologies().contains(KV_SYMBOLOGY_QR));
    EXPECT_TRUE(copy->enabledSymbologies().contains(KV_SYMBOLOGY_QR));
    EXPECT_EQ(source->options["host"].asString(), "value");
}

TEST(ScanSettingsOnTheEngine, SymbologiesAndNumbers) {
    const auto settings = KBSScanSettings::defaultSettings();
    // Starts from nothing enabled, so the sets compared below hold only what this test turned on.
    for (const KvSymbology symbology : settings->enabledSymbologies())
        settings->setSymbologyEnabled(symbology, false);
    // 3 is no symbology: ignored instead of stopping the host.
    settings->enableSymbologies({KV_SYMBOLOGY_QR, 3});
    EXPECT_EQ(settings->enabledSymbologies(), (std::set<KBSSymbology>{KV_SYMBOLOGY_QR}));
    settings->setSymbologyEnabled(KV_SYMBOLOGY_QR, false);
    settings->enableSymbologies({KV_SYMBOLOGY_EAN13, KV_SYMBOLOGY_CODE128});
    // Compared as plain numbers, which also pins the values of the two engine constants.
    EXPECT_EQ(settings->enabledSymbologies(), (std::set<KBSSymbology>{1, 16}));
    // Numbers that are no symbology give an empty result, so callers must check it before use.
    EXPECT_FALSE(settings->settingsForSymbology(3));
    EXPECT_FALSE(settings->settingsForSymbology(0));

    // Zero codes per frame is raised to 1, while the duplicate filter below hands its negative
    // value to the engine unchanged.
    settings->setMaxNumberOfCodesPerFrame(0);
    EXPECT_EQ(kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(settings->engineSettings()), 1u);
    settings->setCodeDuplicateFilter(-1);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_duplicate_filter(settings->engineSettings()), -1);
    settings->setCodeCachingDuration(1500);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_caching_duration(settings->engineSettings()), 1500);
}

TEST(ScanSettingsOnTheEngine, SwitchesAndProperties) {
    const auto settings = KBSScanSettings::defaultSettings();
    KvOpaqueBarcodeScannerSettings* engine = settings->engineSettings();
    // One row per on/off property: its engine name, the getter and setter as member pointers, and
    // what the getter answers while the engine has no value for it.
    struct Switch {
        const char* property;
        bool (KBSScanSettings::*get)() const;
        void (KBSScanSettings::*set)(bool);
        bool whenAbsent;
    };
    const Switch switches[] = {
        {"force_2d_recognition", &KBSScanSettings::force2dRecognition, &KBSScanSettings::setForce2dRecognition, false},
        {"blurry_enabled", &KBSScanSettings::blurryEnabled, &KBSScanSettings::setBlurryEnabled, true},
        {"sharp_enabled", &KBSScanSettings::sharpEnabled, &KBSScanSettings::setSharpEnabled, true},
        {"glare_compensation_enabled", &KBSScanSettings::glareCompensationEnabled,
         &KBSScanSettings::setGlareCompensationEnabled, true},
        {"sharp_symbol_count_check_enabled", &KBSScanSettings::sharpSymbolCountCheckEnabled,
         &KBSScanSettings::setSharpSymbolCountCheckEnabled, true},
    };
    for (const Switch& s : switches) {
        auto fresh = KBSScanSettings::defaultSettings();
        // A property that was never set reads as -1. The fallback can be checked only then, since
        // the factory may already have stored a value.
        if (fresh->valueForProperty(s.property) == -1) {
            EXPECT_EQ(((*fresh).*s.get)(), s.whenAbsent) << s.property;
        }
        (settings.get()->*s.set)(true);
        // Reads the engine directly, so a getter and setter that merely agreed with each other
        // would not pass. The setter must store exactly 1 or 0.
        EXPECT_EQ(kv_barcode_scanner_settings_get_property(engine, s.property), 1) << s.property;
        EXPECT_TRUE(((*settings).*s.get)());
        (settings.get()->*s.set)(false);
        EXPECT_EQ(kv_barcode_scanner_settings_get_property(engine, s.property), 0) << s.property;
        EXPECT_FALSE(((*settings).*s.get)());
    }

    // Setting this property also switches the camera to a fixed lens position limited to 0 to 1:
    // 150 becomes 1.0 and -5 becomes 0.0. The property itself keeps the number as given.
    settings->setProperty("lensPosition", 150);
    EXPECT_EQ(settings->cameraSettings.lensControl, KBSLensControlFixedPosition);
    EXPECT_EQ(settings->cameraSettings.lensControlOptions["position"].asFloat(), 1.0f);
    EXPECT_EQ(kv_barcode_scanner_settings_get_property(engine, "lensPosition"), 150);
    settings->setProperty("lensPosition", -5);
    EXPECT_EQ(settings->cameraSettings.lensControlOptions["position"].asFloat(), 0.0f);
    EXPECT_EQ(settings->valueForProperty("lensPosition"), -5);
    settings->setProperty("host_value", 7);
    EXPECT_EQ(kv_barcode_scanner_settings_get_property(engine, "host_value"), 7);
    // Since -1 stands for a missing property, a stored -1 could not be told apart from one never
    // set.
    EXPECT_EQ(settings->valueForProperty("never_set"), -1);
}

// Turning polytrace on fills in 2 where the property is unset, and turning it off goes back to -1.
// The default location check moves the opposite way, off with polytrace and on without it.
TEST(ScanSettingsOnTheEngine, PolytraceSwitchesBlockClassificationUnlessTheHostChoseOne) {
    const auto settings = KBSScanSettings::defaultSettings();
    ASSERT_EQ(settings->valueForProperty("svm_2d_block_classification"), -1);
    settings->setPolytraceEnabled(true);
    EXPECT_EQ(settings->valueForProperty("svm_2d_block_classification"), 2);
    EXPECT_FALSE(settings->checkDefaultLocation);
    settings->setPolytraceEnabled(false);
    EXPECT_EQ(settings->valueForProperty("svm_2d_block_classification"), -1);
    EXPECT_TRUE(settings->checkDefaultLocation);

    // Once the host has chosen 1, a full on and off cycle must leave it there instead of resetting
    // it to -1.
    settings->setProperty("svm_2d_block_classification", 1);
    settings->setPolytraceEnabled(true);
    settings->setPolytraceEnabled(false);
    EXPECT_EQ(settings->valueForProperty("svm_2d_block_classification"), 1);
}

// Each code height becomes a band across x around a centre that depends on the device model. With
// a centre of 0.5, height 0.05 starts at 0.5 - 0.025 = 0.475; the iPod row is centred on 0.45 and
// starts at 0.425. The 1D area covers y from 0.35 to 1, while the search area spans all of y.
TEST(ScanSettingsOnTheEngine, ScanCaseAreas) {
    struct Case {
        const char* model;
        float height1d;
        float height2d;
        KBSRect search;
        KBSRect area1d;
        int constraint1d;
        KBSRect area2d;
    };
    // The last row asks for a 2D height of 1.2, more than the frame has, and gets the whole frame.
    // Its 1D height of 0.2 also changes the expected 1D constraint from 1 to 2.
    const Case cases[] = {
        {"iPhone9,1", 0.05f, 0.3f, {0.475, 0, 0.05, 1}, {0.475, 0.35, 0.05, 0.65}, 1, {0.35, 0, 0.3, 1}},
        {"iPod5,1", 0.05f, 0.3f, {0.425, 0, 0.05, 1}, {0.425, 0.35, 0.05, 0.65}, 1, {0.3, 0, 0.3, 1}},
        {"iPhone9,1", 0.2f, 1.2f, {0.4, 0, 0.2, 1}, {0.4, 0.35, 0.2, 0.65}, 2, {0, 0, 1, 1}},
    };
    // The environment is shared by the whole process. The checks in the loop are EXPECTs, which do
    // not leave the test, so a failed one still reaches the restore at the end.
    const KVSystemEnvironment saved = KVSystemUtils::environment();
    for (const Case& c : cases) {
        KVSystemEnvironment environment;
        environment.machine = c.model;
        KVSystemUtils::setEnvironment(environment);
        const auto settings = KBSScanSettings::defaultSettings();
        KvOpaqueBarcodeScannerSettings* engine = settings->engineSettings();
        settings->setupEngineScanAreaForCase(c.height1d, c.height2d);
        // Without the case hint the call leaves the settings alone.
        expectRect(kv_barcode_scanner_settings_get_search_area(engine), kKBSUnitRect, c.model);
        settings->useCaseLocationHint = true;
        settings->setupEngineScanAreaForCase(c.height1d, c.height2d);
        expectRect(kv_barcode_scanner_settings_get_search_area(engine), c.search, c.model);
        expectRect(kv_barcode_scanner_settings_get_code_location_area_1d(engine), c.area1d, c.model);
        expectRect(kv_barcode_scanner_settings_get_code_location_area_2d(engine), c.area2d, c.model);
        EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_1d(engine), c.constraint1d);
        EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_2d(engine), KV_CODE_LOCATION_RESTRICT);
    }
    KVSystemUtils::setEnvironment(saved);
}

// Without the case hint the given area goes to the engine unchanged and the 1D location is only a
// hint. With it, the same call does nothing, so the second, much smaller area must not replace the
// first.
TEST(ScanSettingsOnTheEngine, RestrictedAreaGoesToTheEngineOnlyWithoutACase) {
    const auto settings = KBSScanSettings::defaultSettings();
    KvOpaqueBarcodeScannerSettings* engine = settings->engineSettings();
    settings->setupEngineScanAreas({0, 0.375, 1, 0.25}, {0.5, 0.5}, true);
    expectRect(kv_barcode_scanner_settings_get_search_area(engine), {0, 0.375, 1, 0.25}, "landscape");
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_1d(engine), KV_CODE_LOCATION_HINT);

    settings->useCaseLocationHint = true;
    settings->setupEngineScanAreas({0, 0, 0.05, 0.05}, {0.5, 0.5}, true);
    expectRect(kv_barcode_scanner_settings_get_search_area(engine), {0, 0.375, 1, 0.25}, "unchanged");
}

} // namespace
