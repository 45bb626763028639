/*
 * Exercises barcode scanner settings through the C interface, checking what a value reads back as
 * after it was set, preset, parsed from JSON or cloned. The fixture owns one settings handle, and
 * its helpers read the state back through the public getters, so a test changes the handle and
 * then compares. Values outside the accepted set are corrected on the way in, and areas that leave
 * the unit square also write a warning to stderr, which the tests capture and compare word for
 * word. Texts and handles returned by the library are given back with its own free and release
 * functions.
 */
#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_symbology_settings.h"

#include "platform/KvPlatformImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Compares with a tolerance of a few float steps, because the areas are results of sums and
// differences that need not be exact. The failing line lies in this helper, so the label has to
// tell which area was wrong.
void expectArea(KvRectangleF actual, KvRectangleF expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
}

// Settings released with the test.
class ScannerSettings : public ::testing::Test {
protected:
    // Releases whatever handle the member holds at the end, so a test that swaps in another object
    // must release the old one first and leave a live handle behind.
    ~ScannerSettings() override { kv_barcode_scanner_settings_release(settings_); }

    // The symbology handle is borrowed from the settings and is therefore not released here. It
    // must not be null, so pass exactly one known symbology.
    bool enabled(KvSymbology symbology) const {
        return kv_symbology_settings_is_enabled(kv_barcode_scanner_settings_get_symbology_settings(settings_, symbology));
    }

    // The arguments go search area, 2D area, 1D area. All three have the same type, so a swapped
    // pair would compile and compare the wrong areas.
    void expectAreas(KvRectangleF search, KvRectangleF area2d, KvRectangleF area1d) const {
        expectArea(kv_barcode_scanner_settings_get_search_area(settings_), search, "search area");
        expectArea(kv_barcode_scanner_settings_get_code_location_area_2d(settings_), area2d, "2D area");
        expectArea(kv_barcode_scanner_settings_get_code_location_area_1d(settings_), area1d, "1D area");
    }

    // The 1D and 2D constraints are stored separately but expected to agree here. A test that sets
    // just one of them has to use its getter directly.
    void expectConstraints(KvCodeLocationConstraint constraint) const {
        EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_1d(settings_), constraint);
        EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_2d(settings_), constraint);
    }

    // The text belongs to the caller, so it is copied into a string and freed at once. Callers can
    // then compare results without any cleanup. The text must not be null, since the string
    // constructor reads it.
    std::string json() const {
        char* text = kv_barcode_scanner_settings_as_json(settings_);
        std::string copy(text);
        kv_free(text);
        return copy;
    }

    // GoogleTest builds a new fixture object for each test, so the changes of one test never reach
    // the next.
    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
};

constexpr KvRectangleF kWholeFrame{0, 0, 1, 1};
// A quarter of the frame high and centred: 0.375 + 0.25 / 2 = 0.5.
constexpr KvRectangleF kMiddleBand{0, 0.375f, 1, 0.25f};

}  // namespace

// Other tests lean on these values: an unchanged object is recognised by the whole-frame areas,
// the middle band and the hint constraint.
TEST_F(ScannerSettings, NewSettingsHoldTheDefaults) {
    EXPECT_EQ(kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(settings_), 1u);
    expectAreas(kWholeFrame, kWholeFrame, kMiddleBand);
    expectConstraints(KV_CODE_LOCATION_HINT);
    EXPECT_EQ(kv_barcode_scanner_settings_get_focus_mode(settings_), KV_CAMERA_FOCUS_MODE_UNKNOWN);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_direction_hint(settings_), KV_CODE_DIRECTION_LEFT_TO_RIGHT);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_duplicate_filter(settings_), 0);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_caching_duration(settings_), -1);
    // A property that was not set reads as -1, which keeps it apart from a stored 0.
    EXPECT_EQ(kv_barcode_scanner_settings_get_property(settings_, "blurry_scanline_count"), -1);
    for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i)
        EXPECT_FALSE(enabled(KV_ALL_SYMBOLOGIES[i])) << KV_ALL_SYMBOLOGIES[i];
    // The extension is already on although the loop above found both symbologies disabled, so
    // enabling one later brings the stripping with it.
    for (const KvSymbology symbology : {KV_SYMBOLOGY_CODE128, KV_SYMBOLOGY_DATA_MATRIX})
        EXPECT_EQ(kv_symbology_settings_is_extension_enabled(
                      kv_barcode_scanner_settings_get_symbology_settings(settings_, symbology), "strip_leading_fnc1"),
                  1);
}

// Each step releases the handle before it makes the next, so a preset starts from a new object and
// takes nothing over from the step before. The last handle is left to the fixture.
TEST_F(ScannerSettings, PresetsConvertToTheEngineFlags) {
    kv_barcode_scanner_settings_release(settings_);
    settings_ = kv_barcode_scanner_settings_new_with_preset(KV_PRESET_HIGH_QUALITY_LOCALIZATION);
    // A localization preset changes plain values too: the count goes from 1 to 9 and the property
    // from unset to 7.
    EXPECT_EQ(kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(settings_), 9u);
    EXPECT_EQ(kv_barcode_scanner_settings_get_property(settings_, "blurry_scanline_count"), 7);

    kv_barcode_scanner_settings_release(settings_);
    // Presets are bits and can be joined. UPC-E comes from the first and Code 39 from the second,
    // while Code 128 belongs to neither and stays off.
    settings_ = kv_barcode_scanner_settings_new_with_preset(KV_PRESET_ENABLE_EAN_UPC | KV_PRESET_ENABLE_CODE39);
    EXPECT_TRUE(enabled(KV_SYMBOLOGY_UPCE));
    EXPECT_TRUE(enabled(KV_SYMBOLOGY_CODE39));
    EXPECT_FALSE(enabled(KV_SYMBOLOGY_CODE128));

    kv_barcode_scanner_settings_release(settings_);
    settings_ = kv_barcode_scanner_settings_new_with_preset(KV_PRESET_PRE_46_DEFAULTS);
    EXPECT_TRUE(enabled(KV_SYMBOLOGY_DATA_MATRIX));
    EXPECT_EQ(kv_barcode_scanner_settings_get_property(settings_, "use_pre4.6_defaults"), 1);

    // 0x10 has no public meaning: the same as preset 0.
    kv_barcode_scanner_settings_release(settings_);
    settings_ = kv_barcode_scanner_settings_new_with_preset(0x10);
    // The JSON text covers many settings at once, so comparing it with that of a default object
    // shows that the odd bit left no trace in it.
    KvOpaqueBarcodeScannerSettings* none = kv_barcode_scanner_settings_new();
    char* noneJson = kv_barcode_scanner_settings_as_json(none);
    EXPECT_EQ(json(), noneJson);
    kv_free(noneJson);
    kv_barcode_scanner_settings_release(none);
}

TEST_F(ScannerSettings, PublicValuesConvertOnTheWayInAndOut) {
    // Zero codes per frame is raised to 1, the smallest count; 2 passes unchanged.
    kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(settings_, 0);
    EXPECT_EQ(kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(settings_), 1u);
    kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(settings_, 2);
    EXPECT_EQ(kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(settings_), 2u);

    // 7 is no known constraint and reads back as the hint. The 2D constraint is set on its own, to
    // a value other than the default, to show that known values are kept.
    kv_barcode_scanner_settings_set_code_location_constraint_1d(settings_, 7);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_1d(settings_), KV_CODE_LOCATION_HINT);
    kv_barcode_scanner_settings_set_code_location_constraint_2d(settings_, KV_CODE_LOCATION_IGNORE);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_2d(settings_), KV_CODE_LOCATION_IGNORE);

    struct Mode { KvCameraFocusMode set, read; };
    // Each pair holds the value set and the value read. 4 comes back as 2, while 3 and 9 come back
    // as 0. Since 9 follows a stored 1, its 0 shows that an unknown mode resets the setting and
    // does not leave the former mode in place.
    for (const Mode m : {Mode{3, 0}, {4, 2}, {1, 1}, {9, 0}}) {
        kv_barcode_scanner_settings_set_focus_mode(settings_, m.set);
        EXPECT_EQ(kv_barcode_scanner_settings_get_focus_mode(settings_), m.read) << m.set;
    }
    struct Direction { KvCodeDirection set, read; };
    // 5 is not accepted and reads back as 0, while the other four values come back as they were
    // set. The hint is thus not filtered bit by bit: 4 is valid alone, yet 5, which contains that
    // bit, does not become 4.
    for (const Direction d : {Direction{5, 0}, {3, 3}, {8, 8}, {12, 12}, {4, 4}}) {
        kv_barcode_scanner_settings_set_code_direction_hint(settings_, d.set);
        EXPECT_EQ(kv_barcode_scanner_settings_get_code_direction_hint(settings_), d.read) << d.set;
    }
    kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 500);
    kv_barcode_scanner_settings_set_code_caching_duration(settings_, -1);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_duplicate_filter(settings_), 500);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_caching_duration(settings_), -1);

    // Storing 1 first makes the later 0 a real change, and reading 0 instead of -1 shows that the
    // property counts as set.
    kv_barcode_scanner_settings_set_property(settings_, "blurry_enabled", 1);
    kv_barcode_scanner_settings_set_property(settings_, "blurry_enabled", 0);
    EXPECT_EQ(kv_barcode_scanner_settings_get_property(settings_, "blurry_enabled"), 0);

    // Public and engine bits differ. A public bit handed on unconverted would switch on another
    // symbology, so the neighbour that would be hit is checked as well.
    kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_CODABAR, 1);
    EXPECT_TRUE(enabled(KV_SYMBOLOGY_CODABAR));
    EXPECT_FALSE(enabled(KV_SYMBOLOGY_AZTEC));  // the engine bit of Codabar
}

TEST_F(ScannerSettings, AreasAreClampedAndWarnedAboutWhenNotRelative) {
    // Capturing has to start before the setters run, because the text fetched below holds just
    // what was written in between. Fetching it also ends the capture.
    testing::internal::CaptureStderr();
    // The right edge would be 0.5 + 0.8 = 1.3, so the width is cut to 1 - 0.5 = 0.5, and the
    // height likewise.
    kv_barcode_scanner_settings_set_search_area(settings_, {0.5f, 0.5f, 0.8f, 0.8f});
    // The left edge is raised from -0.2 to 0 but the width stays 0.5. The right edge therefore
    // moves from 0.3 to 0.5: the origin is clamped by itself, without cutting the overhang off the
    // width.
    kv_barcode_scanner_settings_set_code_location_area_2d(settings_, {-0.2f, 0, 0.5f, 1});
    // This area lies inside the frame, so it is kept as it is and adds no third warning.
    kv_barcode_scanner_settings_set_code_location_area_1d(settings_, {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: kv_barcode_scanner_settings_set_search_area: The search area has to be in relative "
              "coordinates.\n"
              "Warning: kv_barcode_scanner_settings_set_code_location_area_2d: The code location area has to be in "
              "relative coordinates.\n");
    expectAreas({0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 1}, {0.1f, 0.2f, 0.3f, 0.4f});
}

// Runs one settings object through a table of landscape areas. The 2D window is centred on the hot
// spot and shrinks to stay inside the frame, whereas the 1D window keeps its size and is shifted
// to stay inside the area.
TEST_F(ScannerSettings, RestrictedScanAreasPlaceTheWindowsAroundTheHotSpot) {
    struct Case {
        KvRectangleF area;
        KvPointF hotSpot;
        KvRectangleF search, area2d, area1d;
        KvCodeLocationConstraint constraint;
    };
    // Traced for the second case: the area spans 0.1 to 0.9 and the hot spot is at x = 0.2. The 2D
    // half-width is 0.2, the distance to the frame's edge, giving x = 0 and width 0.4. The 1D
    // window is 0.8 wide and would start at 0.2 - 0.4 = -0.2, so it moves to 0.1. In the third
    // case the 1D window would start at 0.5 - 0.025 = 0.475 and moves back to 0.45.
    const Case cases[] = {
        {{0.1f, 0.3f, 0.8f, 0.4f}, {0.5f, 0.5f}, {0.1f, 0.3f, 0.8f, 0.4f}, {0.1f, 0.3f, 0.8f, 0.4f},
         {0.1f, 0.375f, 0.8f, 0.25f}, KV_CODE_LOCATION_HINT},
        // The 2D half-width is limited by the distance to the left edge; the 1D window is
        // pushed right to the area's left edge.
        {{0.1f, 0.3f, 0.8f, 0.4f}, {0.2f, 0.5f}, {0.1f, 0.3f, 0.8f, 0.4f}, {0, 0.3f, 0.4f, 0.4f},
         {0.1f, 0.375f, 0.8f, 0.25f}, KV_CODE_LOCATION_HINT},
        // Narrower than 0.1: a small area.
        {{0.45f, 0.3f, 0.05f, 0.4f}, {0.5f, 0.5f}, kWholeFrame, kWholeFrame, {0.45f, 0.375f, 0.05f, 0.25f},
         KV_CODE_LOCATION_RESTRICT},
    };
    // The settings are not renewed between cases, so each call has to overwrite the areas left by
    // the one before.
    for (const Case& c : cases) {
        EXPECT_EQ(kv_barcode_scanner_settings_set_restricted_scan_area(settings_, c.area, c.hotSpot, 1), 1);
        expectAreas(c.search, c.area2d, c.area1d);
        expectConstraints(c.constraint);
    }
}

// The last argument is 0 here and 1 in the landscape cases. The 1D window becomes an upright band,
// 0.2 wide around the hot spot: 0.5 - 0.1 = 0.4.
TEST_F(ScannerSettings, PortraitRestrictedScanAreasUseTheNarrowWindow) {
    EXPECT_EQ(kv_barcode_scanner_settings_set_restricted_scan_area(settings_, {0, 0, 1, 1}, {0.5f, 0.5f}, 0), 1);
    expectAreas(kWholeFrame, kWholeFrame, {0.4f, 0, 0.2f, 1});
}

// A rejected call returns 0 and must be all or nothing, which is why the defaults are compared
// again after both failures.
TEST_F(ScannerSettings, RestrictedScanAreasOutsideTheFrameChangeNothing) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(kv_barcode_scanner_settings_set_restricted_scan_area(settings_, {0.1f, 0.3f, 0.8f, 0.4f}, {1.5f, 0.5f}, 1),
              0);
    // Both arguments are wrong: the area ends at 0.5 + 0.8 = 1.3 and the hot spot has x = -1. Both
    // are reported, the area first, so checking does not stop at the first error.
    EXPECT_EQ(kv_barcode_scanner_settings_set_restricted_scan_area(settings_, {0.5f, 0, 0.8f, 1}, {-1, 0}, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: kv_barcode_scanner_settings_set_restricted_scan_area: The hot spot has to be in relative "
              "coordinates.\n"
              "Warning: kv_barcode_scanner_settings_set_restricted_scan_area: The restricted scan area has to be in "
              "relative coordinates.\n"
              "Warning: kv_barcode_scanner_settings_set_restricted_scan_area: The hot spot has to be in relative "
              "coordinates.\n");
    expectAreas(kWholeFrame, kWholeFrame, kMiddleBand);
    expectConstraints(KV_CODE_LOCATION_HINT);
}

TEST_F(ScannerSettings, JsonReadsBackAndErrorsAreReported) {
    // Two values are moved away from their defaults, so a reader that ignored its input could not
    // pass the comparison.
    kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_QR, 1);
    kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 1500);
    // Whatever the record held is overwritten, not freed.
    KvError error{reinterpret_cast<char*>(0x1), 5};
    // The temporary string lives until the end of this statement, so its pointer stays valid
    // during the call. On success the record is filled with code 0 and no message, and there is
    // nothing to free.
    KvOpaqueBarcodeScannerSettings* read = kv_barcode_scanner_settings_new_from_json(json().c_str(), &error);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(error.message, nullptr);
    char* readJson = kv_barcode_scanner_settings_as_json(read);
    EXPECT_EQ(json(), readJson);
    kv_free(readJson);
    kv_barcode_scanner_settings_release(read);

    // Valid JSON of the wrong kind gets a fixed message. The message belongs to the caller and is
    // freed before the record is used again, since the next call overwrites the pointer.
    EXPECT_EQ(kv_barcode_scanner_settings_new_from_json("[]", &error), nullptr);
    EXPECT_EQ(error.code, 1);
    EXPECT_STREQ(error.message, "settings must be an object");
    kv_error_free(&error);
    // For text that does not parse, just the code and a non-empty message are checked, so the
    // wording may change.
    EXPECT_EQ(kv_barcode_scanner_settings_new_from_json("{not json", &error), nullptr);
    EXPECT_EQ(error.code, 1);
    ASSERT_NE(error.message, nullptr);
    EXPECT_GT(std::strlen(error.message), 0u);
    kv_error_free(&error);
    // The error record is optional; without it the null result is the sign of failure.
    EXPECT_EQ(kv_barcode_scanner_settings_new_from_json("[]", nullptr), nullptr);

    // Missing members take their defaults, so an empty object must give the same JSON as new
    // settings.
    KvOpaqueBarcodeScannerSettings* empty = kv_barcode_scanner_settings_new_from_json("{}", &error);
    KvOpaqueBarcodeScannerSettings* plain = kv_barcode_scanner_settings_new();
    char* emptyJson = kv_barcode_scanner_settings_as_json(empty);
    char* plainJson = kv_barcode_scanner_settings_as_json(plain);
    EXPECT_STREQ(emptyJson, plainJson);
    kv_free(emptyJson);
    kv_free(plainJson);
    kv_barcode_scanner_settings_release(empty);
    kv_barcode_scanner_settings_release(plain);
}

// Changes the copy and looks at the original. The symbology settings are objects of their own
// behind the scanner settings, so a shallow copy would share them and show the change on both
// sides.
TEST_F(ScannerSettings, ClonesAreDeep) {
    KvOpaqueBarcodeScannerSettings* copy = kv_barcode_scanner_settings_clone(settings_);
    kv_barcode_scanner_settings_set_symbology_enabled(copy, KV_SYMBOLOGY_EAN13, 1);
    EXPECT_FALSE(enabled(KV_SYMBOLOGY_EAN13));
    EXPECT_NE(kv_barcode_scanner_settings_get_symbology_settings(copy, KV_SYMBOLOGY_EAN13),
              kv_barcode_scanner_settings_get_symbology_settings(settings_, KV_SYMBOLOGY_EAN13));
    // The clone starts with one reference; the retain adds a second, so two releases are due.
    // Releasing null does nothing.
    kv_barcode_scanner_settings_retain(copy);
    kv_barcode_scanner_settings_release(copy);
    kv_barcode_scanner_settings_release(copy);
    kv_barcode_scanner_settings_release(nullptr);
}

namespace {

// Only the orientation of a still image counts for its settings.
void setUpForImage(KvOpaqueBarcodeScannerSettings* settings, KvPlatformImageOrientation orientation) {
    // The pixel is a local variable, so the image may be read during the call but not afterwards.
    const uint8_t pixel = 0;
    const KvPlatformImage image{&pixel, 1, 1, 0, KV_PLATFORM_PIXEL_FORMAT_GRAY_8, orientation};
    kv_barcode_scanner_settings_setup_for_ui_image(settings, &image);
}

}  // namespace

// The calls build on each other: each one starts from the settings the previous one left, so their
// order matters to the expectations.
TEST_F(ScannerSettings, StillImagesGetDirectionsWindowsAndMirroring) {
    setUpForImage(settings_, KV_PLATFORM_IMAGE_ORIENTATION_UP);
    EXPECT_EQ(kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(settings_), 6u);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_direction_hint(settings_), KV_CODE_DIRECTION_HORIZONTAL);
    expectArea(kv_barcode_scanner_settings_get_code_location_area_1d(settings_), kMiddleBand, "up");

    // An image turned to the right has its horizontal codes running vertically, so the direction
    // hint and the 1D window turn together.
    setUpForImage(settings_, KV_PLATFORM_IMAGE_ORIENTATION_RIGHT);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_direction_hint(settings_), KV_CODE_DIRECTION_VERTICAL);
    expectArea(kv_barcode_scanner_settings_get_code_location_area_1d(settings_), {0.4f, 0, 0.2f, 1}, "right");

    // The handle is borrowed and refers to live settings, so the later call shows through it
    // without fetching it again.
    KvOpaqueSymbologySettings* aztec = kv_barcode_scanner_settings_get_symbology_settings(settings_, KV_SYMBOLOGY_AZTEC);
    EXPECT_EQ(kv_symbology_settings_is_extension_enabled(aztec, "mirrored"), 0);
    setUpForImage(settings_, KV_PLATFORM_IMAGE_ORIENTATION_UP_MIRRORED);
    EXPECT_EQ(kv_symbology_settings_is_extension_enabled(aztec, "mirrored"), 1);
    EXPECT_EQ(kv_barcode_scanner_settings_get_code_direction_hint(settings_), KV_CODE_DIRECTION_HORIZONTAL);
    // The direction goes back to horizontal, but the 1D window is still the upright one from the
    // call for the right orientation.
    expectArea(kv_barcode_scanner_settings_get_code_location_area_1d(settings_), {0.4f, 0, 0.2f, 1}, "kept");
}
