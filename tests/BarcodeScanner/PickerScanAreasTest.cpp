/*
 * Checks how scan areas and code directions, given as the user sees the view, reach the engine and
 * the exposure metering in the coordinates of the camera picture. The point transform is tested
 * alone first, then on whole area settings, then through a scanning picker. For the engine the
 * order matters: start, set the preview orientation, deliver a frame, and then read the settings
 * applied last, because the areas are handed over with a frame. Expected values are turned by hand
 * or, in one test, computed with the engine's own settings functions.
 */
#include "BarcodeScanner/KVRelativeViewToImageTransform.h"
#include "PickerRig.h"

#include "BarcodeScanner/KVAutoExposure.h"
#include "korvane/kv_barcode_scanner_settings.h"

#include <cmath>

namespace {

using korvane::platform::Point;

TEST(RelativeViewToImageTransform, TurnsViewPointsIntoTheCameraPicture) {
    // The view turns the camera's landscape-right picture: portrait maps (x, y) to
    // (y, 1 - x), upside down to (1 - y, x), landscape left to (1 - x, 1 - y); the
    // front camera's picture is also flipped to (x, 1 - y).
    const struct {
        // 1 is portrait, 2 upside down, 3 landscape right and 4 landscape left. Values outside
        // that range, here 0 and 5, are treated like 3.
        int orientation;
        bool mirrored;
        Point expected;
    } cases[] = {
        {1, false, {0.1, 0.8}}, {1, true, {0.1, 0.2}}, {2, false, {0.9, 0.2}}, {2, true, {0.9, 0.8}},
        {3, false, {0.2, 0.1}}, {3, true, {0.2, 0.9}}, {4, false, {0.8, 0.9}}, {0, false, {0.2, 0.1}},
        {5, true, {0.2, 0.9}},
    };
    for (const auto& c : cases) {
        // The two coordinates differ, and so do their distances from 1, so a missed swap or flip
        // changes the result. In portrait (0.2, 0.1) becomes (0.1, 1 - 0.2) = (0.1, 0.8), and the
        // mirrored picture flips that to (0.1, 0.2).
        const Point mapped = KVRelativeViewToImageTransform(c.orientation, c.mirrored).apply({0.2, 0.1});
        EXPECT_NEAR(mapped.x, c.expected.x, 1e-12) << c.orientation << " mirrored " << c.mirrored;
        EXPECT_NEAR(mapped.y, c.expected.y, 1e-12) << c.orientation << " mirrored " << c.mirrored;
    }
}

class PickerScanAreas : public PickerRig {
protected:
    // Uses one rectangle for the search area and both location areas; the location constraints
    // keep their defaults.
    static KBSScanAreaSettings areas(const KBSRect& search, int primaryDirection = KBSPrimaryCodeDirectionHorizontal) {
        KBSScanAreaSettings result;
        result.primaryDirection = primaryDirection;
        result.searchArea = search;
        result.wideCodesLocationArea = search;
        result.squareCodesLocationArea = search;
        return result;
    }

    static void expectRect(const KBSRect& actual, const KBSRect& expected, const std::string& what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
        EXPECT_NEAR(actual.width, expected.width, 1e-6) << what;
        EXPECT_NEAR(actual.height, expected.height, 1e-6) << what;
    }
    // Widens the engine's float rectangle and leaves the comparison, with its tolerance of 1e-6,
    // to the overload above.
    static void expectRect(const KvRectangleF& actual, const KBSRect& expected, const std::string& what) {
        expectRect(KBSRect{actual.x, actual.y, actual.width, actual.height}, expected, what);
    }
};

TEST_F(PickerScanAreas, DirectionHintsFollowOrientationPrimaryDirectionAndReverseScanning) {
    // By orientation 1 to 4: one direction across the image; both along the axis a
    // vertical primary direction runs on; both along the other axis for reverse scanning.
    const struct {
        const char* name;
        bool vertical;
        bool reverse;
        // The values are bits: 12 is 8 and 4 together, 3 is 1 and 2. In orientation 1 a horizontal
        // direction gives 8, reverse scanning adds the opposite 4, and a vertical direction moves
        // to the other axis with 3. That already holds both directions, so reverse scanning
        // changes nothing there.
        KvCodeDirection expected[4];
    } cases[] = {
        {"horizontal", false, false, {8, 4, 1, 2}},
        {"reverse blurry", false, true, {12, 12, 3, 3}},
        {"vertical", true, false, {3, 3, 12, 12}},
        {"vertical and reverse", true, true, {3, 3, 12, 12}},
    };
    for (const auto& c : cases) {
        auto scan = scanSettings();
        scan->reverseBlurryAlwaysEnabled = c.reverse;
        if (c.vertical) {
            // Set for portrait and landscape alike, so that the vertical direction applies in each
            // of the four orientations.
            scan->areaSettingsPortrait = areas(kKBSUnitRect, KBSPrimaryCodeDirectionVertical);
            scan->areaSettingsLandscape = areas(kKBSUnitRect, KBSPrimaryCodeDirectionVertical);
        }
        const auto picker = makePicker(scan);
        for (int orientation = 1; orientation <= 4; ++orientation)
            EXPECT_EQ(picker->codeDirectionFromOrientation(orientation), c.expected[orientation - 1])
                << c.name << " orientation " << orientation;
        // An orientation of 0 gives no direction, whatever the settings say.
        EXPECT_EQ(picker->codeDirectionFromOrientation(0), KV_CODE_DIRECTION_NONE) << c.name;
    }
}

TEST_F(PickerScanAreas, AreaSettingsMapToImageBoundsAndDropTheirDirection) {
    KBSScanAreaSettings view = areas({0.1, 0.2, 0.3, 0.4}, KBSPrimaryCodeDirectionVertical);
    view.wideCodesLocationConstraint = KBSCodeLocationConstraintRestrict;
    view.squareCodesLocationConstraint = KBSCodeLocationConstraintIgnore;
    view.squareCodesLocationArea = {0.5, 0.5, 0.5, 0.25};
    const KBSScanAreaSettings image =
        KBSBarcodePicker::transformScanAreaSettings(view, KVRelativeViewToImageTransform(1, false));
    // In portrait (x, y) becomes (y, 1 - x). The corners (0.1, 0.2) and (0.4, 0.6) turn into (0.2,
    // 0.9) and (0.6, 0.6), so the rectangle starts at (0.2, 0.6) and its width and height change
    // places.
    expectRect(image.searchArea, {0.2, 0.6, 0.4, 0.3}, "search area");
    expectRect(image.squareCodesLocationArea, {0.5, 0.0, 0.25, 0.5}, "square codes");
    EXPECT_EQ(image.wideCodesLocationConstraint, KBSCodeLocationConstraintRestrict);
    EXPECT_EQ(image.squareCodesLocationConstraint, KBSCodeLocationConstraintIgnore);
    // The constraints are carried over, but the vertical direction of the view settings is not.
    EXPECT_EQ(image.primaryDirection, KBSPrimaryCodeDirectionHorizontal);

    // Landscape right is the camera's own orientation: nothing moves.
    const KBSScanAreaSettings same =
        KBSBarcodePicker::transformScanAreaSettings(view, KVRelativeViewToImageTransform(3, false));
    expectRect(same.squareCodesLocationArea, view.squareCodesLocationArea, "landscape right");
}

TEST_F(PickerScanAreas, MeteringCoversTheAreasCutAcrossTheCodes) {
    auto scan = scanSettings();
    scan->motionCompensationEnabled = true;
    // Image bounds of 0.5 wide in portrait and 0.4 high in landscape.
    scan->areaSettingsPortrait = areas({0.1, 0.25, 0.8, 0.5});
    scan->areaSettingsLandscape = areas({0.1, 0.3, 0.8, 0.4});
    const auto picker = makePicker(scan);
    picker->startScanning();
    settle();
    const auto exposure = picker->captureDevice()->autoExposure();
    ASSERT_TRUE(exposure);

    const struct {
        int orientation;
        KBSRect metering;
    } cases[] = {
        {1, {0.5 - double(0.2f) / 2, 0.1, double(0.2f), 0.8}},
        {3, {0.1, 0.375, 0.8, 0.25}},
    };
    for (const auto& c : cases) {
        // Metering follows the orientation at once, so it is compared before a frame is delivered;
        // the engine's search area needs that frame.
        picker->setCameraPreviewOrientation(c.orientation);
        expectRect(KBSRectFromPlatformRect(exposure->meteringArea()), c.metering,
                   "orientation " + std::to_string(c.orientation));
        // The context scans the areas in image coordinates with the next frame.
        deliverFrames(*picker, 1);
        expectRect(engine.appliedSettings().back().searchArea, c.orientation == 1 ? KBSRect{0.25, 0.1, 0.5, 0.8}
                                                                                  : KBSRect{0.1, 0.3, 0.8, 0.4},
                   "search area " + std::to_string(c.orientation));
    }
    picker->stopScanning();
}

TEST_F(PickerScanAreas, WithoutAreaSettingsTheEngineDerivesAreasFromTheActiveAreaAndHotSpot) {
    auto scan = scanSettings();
    scan->setActiveScanningAreaPortrait({0.0, 0.4, 1.0, 0.2});
    const auto picker = makePicker(scan);
    picker->startScanning();
    settle();
    picker->setCameraPreviewOrientation(1);
    deliverFrames(*picker, 1);

    // What the engine makes of the portrait area and hot spot turned into the image.
    KvOpaqueBarcodeScannerSettings* expected = kv_barcode_scanner_settings_clone(scan->engineSettings());
    // The portrait area runs from (0, 0.4) to (1, 0.6). Its corners turn into (0.4, 1) and (0.6,
    // 0), which makes a strip 0.2 wide over the full height. The hot spot in the centre maps to
    // itself.
    kv_barcode_scanner_settings_set_restricted_scan_area(expected, {0.4f, 0.0f, 0.2f, 1.0f}, {0.5f, 0.5f}, 0);
    const auto applied = engine.appliedSettings().back();
    const auto near = [](const KvRectangleF& a, const KvRectangleF& b) {
        return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6 && std::abs(a.width - b.width) < 1e-6 &&
               std::abs(a.height - b.height) < 1e-6;
    };
    EXPECT_TRUE(near(applied.searchArea, kv_barcode_scanner_settings_get_search_area(expected)));
    EXPECT_TRUE(near(applied.area1d, kv_barcode_scanner_settings_get_code_location_area_1d(expected)));
    EXPECT_TRUE(near(applied.area2d, kv_barcode_scanner_settings_get_code_location_area_2d(expected)));
    EXPECT_EQ(applied.constraint1d, kv_barcode_scanner_settings_get_code_location_constraint_1d(expected));
    EXPECT_EQ(applied.hint, KV_CODE_DIRECTION_BOTTOM_TO_TOP);
    // The clone belongs to the test and has to be released here. The checks above do not return
    // early, so this line is reached even when one of them fails.
    kv_barcode_scanner_settings_release(expected);
    picker->stopScanning();
}

// The areas set up for a case are centred strips over the full image height: a width of 0.3 starts
// at 0.5 - 0.15 = 0.35, and the 2D width of 0.5 starts at 0.25. The engine's direction hint is
// left as it was, although the orientation is set to portrait.
TEST_F(PickerScanAreas, ACaseHintsOneDimensionalCodesAndRestrictsTwoDimensionalOnesWithoutDirection) {
    auto scan = scanSettings();
    scan->useCaseLocationHint = true;
    scan->setupEngineScanAreaForCase(0.3f, 0.5f);
    const KvCodeDirection unchanged = kv_barcode_scanner_settings_get_code_direction_hint(scan->engineSettings());
    // Bottom to top is the hint that portrait brings without a case. If the settings already had
    // it, the check for an unchanged hint would prove nothing.
    ASSERT_NE(unchanged, KV_CODE_DIRECTION_BOTTOM_TO_TOP);
    const auto picker = makePicker(scan);
    picker->startScanning();
    settle();
    picker->setCameraPreviewOrientation(1);
    deliverFrames(*picker, 1);

    const auto applied = engine.appliedSettings().back();
    EXPECT_EQ(applied.hint, unchanged);
    EXPECT_EQ(applied.constraint1d, KV_CODE_LOCATION_HINT);
    EXPECT_EQ(applied.constraint2d, KV_CODE_LOCATION_RESTRICT);
    expectRect(applied.searchArea, {0.35, 0.0, 0.3, 1.0}, "case search area");
    expectRect(applied.area2d, {0.25, 0.0, 0.5, 1.0}, "case 2D area");
    picker->stopScanning();
}

} // namespace
