/*
 * Tests how camera and scan area settings are read from JSON dictionaries, and how scan area
 * settings reach the engine. The two readers fail differently: the camera one still returns
 * settings, with defaults in place of entries of the wrong kind, while the scan area one returns
 * nothing. Both report through a PlatformError passed in by the caller. The last test writes the
 * areas and constraints into an engine settings object and reads them back through its C
 * interface.
 */
#include "BarcodeScanner/KBSCameraSettings.h"
#include "BarcodeScanner/KBSScanAreaSettings.h"
#include "JsonFixture.h"

#include "korvane/kv_barcode_scanner_settings.h"

#include <gtest/gtest.h>

namespace {

using korvane::platform::PlatformError;

TEST(CameraSettings, DictionaryReadsTheTorchKeysOverTheDefaults) {
    PlatformError error;
    // An empty dictionary is valid input: every default stands and the error stays empty. The
    // brightness default of -1 lies outside the range of a real level, so it can be told from a
    // brightness of 0.
    const KBSCameraSettings empty = KBSCameraSettings::fromDictionary(jsonOf("{}"), &error);
    EXPECT_EQ(empty.activeTargetFrameRate, 30);
    EXPECT_EQ(empty.inactiveTargetFrameRate, 30);
    EXPECT_EQ(empty.lensControl, KBSLensControlDefault);
    EXPECT_TRUE(empty.lensControlOptions.isNull());
    EXPECT_EQ(empty.exposureControl, KBSExposureControlDefault);
    EXPECT_EQ(empty.torchFlickerSettings, KBSTorchFlickerSettingsMake());
    EXPECT_FALSE(empty.onlyFocusByTapping);
    EXPECT_EQ(empty.torchBrightness, -1);
    EXPECT_TRUE(error.message.empty());

    const KBSCameraSettings flicker = KBSCameraSettings::fromDictionary(
        jsonOf(R"({"torchFlickeringEnabled": true, "torchFlickeringOnMs": 500, "torchFlickeringOffMs": 250,
                   "torchBrightness": 0.5})"),
        &error);
    // The dictionary holds milliseconds, the struct seconds, with the off duration before the on
    // duration: 250 ms off becomes 0.25f and 500 ms on becomes 0.5f.
    EXPECT_EQ(flicker.torchFlickerSettings, (KBSTorchFlickerSettings{true, 0.25f, 0.5f}));
    EXPECT_EQ(flicker.torchBrightness, 0.5f);
}

// Two entries have the wrong kind here, the enabled flag and the brightness. The valid on time
// between them must still be taken over, 100 ms as 0.1 s, so one bad entry does not end the
// reading.
TEST(CameraSettings, WrongKindsKeepTheirDefaultAndTheLastErrorStands) {
    PlatformError error;
    const KBSCameraSettings settings = KBSCameraSettings::fromDictionary(
        jsonOf(R"({"torchFlickeringEnabled": "yes", "torchFlickeringOnMs": 100, "torchBrightness": "bright"})"),
        &error);
    EXPECT_FALSE(settings.torchFlickerSettings.enabled);
    EXPECT_FLOAT_EQ(settings.torchFlickerSettings.onDuration, 0.1f);
    EXPECT_EQ(settings.torchBrightness, -1);
    // The flag's error has been replaced by that of the brightness, so a caller sees one message
    // even when several entries are wrong.
    EXPECT_EQ(error, (PlatformError{"KBSErrorDomain", 1, "'torchBrightness' must be numeric"}));
}

TEST(CameraSettings, CopiesHaveTheirOwnLensOptions) {
    KBSCameraSettings source;
    source.lensControlOptions["position"] = 0.5;
    const KBSCameraSettings copy = source;
    // Changing the member and then replacing the whole value covers both ways in which a copy
    // sharing its options with the source would show it.
    source.lensControlOptions["position"] = 0.9;
    source.lensControlOptions = Json::Value();
    EXPECT_EQ(copy.lensControlOptions["position"].asDouble(), 0.5);
}

TEST(ScanAreaSettings, DefaultsAndDictionaryForm) {
    const KBSScanAreaSettings plain;
    EXPECT_EQ(plain.searchArea, kKBSUnitRect);
    // Both default strips are centred on the middle of the area: 0.4 + 0.2 / 2 and 0.375 + 0.25 /
    // 2 each give 0.5.
    EXPECT_EQ(KBSScanAreaSettings::defaultPortraitSettings().wideCodesLocationArea, (KBSRect{0, 0.4f, 1, 0.2f}));
    EXPECT_EQ(KBSScanAreaSettings::defaultLandscapeSettings().wideCodesLocationArea, (KBSRect{0, 0.375, 1, 0.25}));

    struct Case {
        const char* json;
        int wide;
        int square;
        int direction;
        KBSRect wideArea;
        KBSRect squareArea;
    };
    // The expected numbers are the raw enum values: restrict is 1, ignore 3 and the default
    // constraint 2; vertical is 2 and the default direction 1. The mixed spellings show that
    // letter case does not matter, and the last case gives one area as an array and the other as
    // an object.
    const Case cases[] = {
        {"{}", 2, 2, 1, kKBSUnitRect, kKBSUnitRect},
        {R"({"wideCodesLocationConstraint": "RESTRICT", "squareCodesLocationConstraint": "Ignore",
             "primaryDirection": "Vertical"})",
         1, 3, 2, kKBSUnitRect, kKBSUnitRect},
        // An empty rectangle leaves the default area.
        {R"({"wideCodesLocationArea": [0, 0.4, 1, 0], "squareCodesLocationArea": {"x": 0.25, "y": 0.5,
             "width": 0.5, "height": 0.25}})",
         2, 2, 1, kKBSUnitRect, KBSRect{0.25, 0.5, 0.5, 0.25}},
    };
    for (const Case& c : cases) {
        PlatformError error;
        const auto settings = KBSScanAreaSettings::settingsWithDictionary(jsonOf(c.json), &error);
        // Stops the test on failure, since the lines below dereference the result.
        ASSERT_TRUE(settings) << c.json << ": " << error.message;
        EXPECT_EQ(settings->wideCodesLocationConstraint, c.wide) << c.json;
        EXPECT_EQ(settings->squareCodesLocationConstraint, c.square) << c.json;
        EXPECT_EQ(settings->primaryDirection, c.direction) << c.json;
        EXPECT_EQ(settings->wideCodesLocationArea, c.wideArea) << c.json;
        EXPECT_EQ(settings->squareCodesLocationArea, c.squareArea) << c.json;
        // No case sets a search area, so the default has to survive the reading of the other
        // entries.
        EXPECT_EQ(settings->searchArea, kKBSUnitRect);
    }
}

TEST(ScanAreaSettings, DictionaryFailuresNameTheEntry) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"wideCodesLocationConstraint": "strict"})", "invalid constraint 'strict', Must be hint or restrict"},
        {R"({"primaryDirection": "diagonal"})", "invalid direction 'diagonal', Must be vertical or horizontal"},
        {R"({"squareCodesLocationArea": {"x": 0, "y": 0, "width": 1}})", "'height' does not exist"},
        {R"({"wideCodesLocationArea": [0, 1]})", "'wideCodesLocationArea' must either be an object, or an array of size 4"},
        {R"({"squareCodesLocationConstraint": 2})", "'squareCodesLocationConstraint' must be a string"},
    };
    // A fresh error for each case keeps a message from an earlier one from satisfying the
    // comparison.
    for (const auto& [json, message] : cases) {
        PlatformError error;
        EXPECT_FALSE(KBSScanAreaSettings::settingsWithDictionary(jsonOf(json), &error)) << json;
        EXPECT_EQ(error, (PlatformError{"KBSErrorDomain", 1, message}));
    }
}

TEST(ScanAreaSettings, AppliedAreasAndConstraintsReadBackFromTheEngine) {
    KvOpaqueBarcodeScannerSettings* engine = kv_barcode_scanner_settings_new();
    KBSScanAreaSettings area;
    area.wideCodesLocationConstraint = KBSCodeLocationConstraintIgnore;
    area.squareCodesLocationConstraint = KBSCodeLocationConstraintRestrict;
    area.searchArea = {0.1, 0.2, 0.5, 0.5};
    area.wideCodesLocationArea = {0, 0.375, 1, 0.25};
    // Not relative: the engine clamps it.
    area.squareCodesLocationArea = {0.5, 0.5, 1, 1};
    // Wide codes map to the engine's 1d values and square codes to its 2d values; the two
    // constraints differ so that a mix-up would show.
    area.applyToSettings(engine);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_1d(engine), KV_CODE_LOCATION_IGNORE);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_2d(engine), KV_CODE_LOCATION_RESTRICT);
    const KvRectangleF search = kv_barcode_scanner_settings_get_search_area(engine);
    EXPECT_FLOAT_EQ(search.x, 0.1f);
    EXPECT_FLOAT_EQ(search.height, 0.5f);
    EXPECT_FLOAT_EQ(kv_barcode_scanner_settings_get_code_location_area_1d(engine).y, 0.375f);
    const KvRectangleF square = kv_barcode_scanner_settings_get_code_location_area_2d(engine);
    // Starting at 0.5 with size 1, the area would end at 1.5; cut off at 1, it keeps 0.5 in each
    // direction.
    EXPECT_FLOAT_EQ(square.width, 0.5f);
    EXPECT_FLOAT_EQ(square.height, 0.5f);

    KBSScanAreaSettings copy = area;
    copy.wideCodesLocationArea = {0, 0, 0.5, 0.5};
    EXPECT_EQ(area.wideCodesLocationArea, (KBSRect{0, 0.375, 1, 0.25}));
    // The engine object belongs to the test. The checks above are EXPECT, not ASSERT, so a failed
    // one still lets this release run.
    kv_barcode_scanner_settings_release(engine);
}

} // namespace
