/*
 * Checks what preparing a scan from an annotated image writes into the scanner settings and the
 * recognition context. The fixture keeps one context and one settings object per test and swaps
 * the image with annotate; mark plants values that no preparation produces, prepare makes the
 * call, and the expect helpers compare what the getters return. Settings carry over from one call
 * to the next within a test, so a check for an untouched or replaced value depends on what was set
 * before.
 */
#include "AnnotationFiles.h"

#include "korvane/kv_interface.h"
#include "korvane/kv_test_image.h"

#include "base/KbDeviceProperties.h"
#include "capi/KvHandles.h"
#include "engine/BcRecognitionContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The float comparison allows a few units in the last place, which sums such as 0.3 - 0.125 need.
void expectArea(KvRectangleF actual, KvRectangleF expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
}

// A landscape frame of 1000 x 500 whose only code is centred on (200, 150): the
// reference point (0.2, 0.3).
const std::string kLandscape = R"({"image": {"width": 1000, "height": 500}, "orientation": "landscapeLeft",
    "barcodes": [{"data": "1", "symbology": "ean13"},
                 {"data": "2", "symbology": "ean13", "quadrilaterals": [
                     [{"x": 100, "y": 100}, {"x": 300, "y": 100}, {"x": 300, "y": 200}, {"x": 100, "y": 200}],
                     [{"x": 0, "y": 0}, {"x": 9, "y": 0}, {"x": 9, "y": 9}, {"x": 0, "y": 9}]]},
                 {"data": "3", "symbology": "ean13", "quadrilaterals": [
                     [{"x": 900, "y": 400}, {"x": 990, "y": 400}, {"x": 990, "y": 490}, {"x": 900, "y": 490}]]}]})";
// This annotation has no codes, so the computed reference point falls back to the centre (0.5,
// 0.5).
const std::string kPortrait = R"({"image": {"width": 480, "height": 640}, "orientation": "portrait"})";

constexpr KvRectangleF kWholeFrame{0, 0, 1, 1};
// One negative coordinate is enough to have the point computed, as a case with (0.3, -1) shows
// below.
constexpr KvPointF kComputed{-1, -1};

class TestPrepare : public AnnotationFiles {
protected:
    // The handles go before the members are destroyed, so the cache folder still exists when the
    // context is released.
    ~TestPrepare() override {
        kv_annotated_image_release(handle_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }

    // Drops the image of an earlier call first, so a test can annotate repeatedly in a loop. The
    // assertion ends only this function, not the test that called it.
    void annotate(const std::string& text) {
        kv_annotated_image_release(handle_);
        handle_ = kv_annotated_image_load(write("frame.kv_prop", text).c_str());
        ASSERT_NE(handle_, nullptr);
    }

    // Areas and constraints that no preparation sets, so that every change shows.
    void mark(KvCodeLocationConstraint constraint) {
        kv_barcode_scanner_settings_set_code_location_area_1d(settings_, kMarked1d);
        kv_barcode_scanner_settings_set_code_location_area_2d(settings_, kMarked2d);
        kv_barcode_scanner_settings_set_code_location_constraint_1d(settings_, constraint);
        kv_barcode_scanner_settings_set_code_location_constraint_2d(settings_, constraint);
    }

    void prepare(KvTestPrepareFlags flags, KvPointF reference = kComputed) {
        kv_test_prepare(handle_, context_, nullptr, settings_, flags, reference);
    }

    void expectConstraints(KvCodeLocationConstraint constraint, const std::string& what) const {
        EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_1d(settings_), constraint) << what;
        EXPECT_EQ(kv_barcode_scanner_settings_get_code_location_constraint_2d(settings_), constraint) << what;
    }

    KvRectangleF area1d() const { return kv_barcode_scanner_settings_get_code_location_area_1d(settings_); }
    KvRectangleF area2d() const { return kv_barcode_scanner_settings_get_code_location_area_2d(settings_); }

    // The two areas differ from each other, so swapping 1D and 2D would show. Both lie inside the
    // frame, so the setters have nothing to clamp.
    static constexpr KvRectangleF kMarked1d{0.1f, 0.1f, 0.2f, 0.2f};
    static constexpr KvRectangleF kMarked2d{0.2f, 0.3f, 0.4f, 0.5f};

    // Must stay declared before context_, whose initialiser uses the folder's path; members are
    // initialised in the order of declaration.
    TemporaryDirectory cache_;
    KvOpaqueRecognitionContext* context_ =
        kv_recognition_context_new_full(cache_.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr);
    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueAnnotatedImage* handle_ = nullptr;
};

}  // namespace

TEST_F(TestPrepare, FlagsChooseAreasAndConstraints) {
    struct Case {
        KvTestPrepareFlags flags;
        bool areasSet;
        KvCodeLocationConstraint constraint;
    };
    // Bit 0x2 restricts and wins over the ignore bits, as 0x3 shows. Without it, 0x1 or 0x10 gives
    // ignore, and with none of the three the constraint is a hint and the areas stay as they were.
    // Bit 0x4 keeps the areas while the constraint still changes, as in 0x6 and 0x14.
    const Case cases[] = {
        {0x0, false, KV_CODE_LOCATION_HINT},     {0x2, true, KV_CODE_LOCATION_RESTRICT},
        {0x3, true, KV_CODE_LOCATION_RESTRICT},  {0x6, false, KV_CODE_LOCATION_RESTRICT},
        {0xA, true, KV_CODE_LOCATION_RESTRICT},  {0x1, true, KV_CODE_LOCATION_IGNORE},
        {0x10, true, KV_CODE_LOCATION_IGNORE},   {0x19, true, KV_CODE_LOCATION_IGNORE},
        {0x5, false, KV_CODE_LOCATION_IGNORE},   {0x14, false, KV_CODE_LOCATION_IGNORE},
        {0x4, false, KV_CODE_LOCATION_HINT},     {0x20, false, KV_CODE_LOCATION_HINT},
    };
    // The first code has no quadrilateral, so the second code's first one supplies the point: 200
    // / 1000 = 0.2 and 150 / 500 = 0.3. The 1D window is 0.25 high, so it starts at 0.3 - 0.125 =
    // 0.175.
    annotate(kLandscape);
    for (const Case& c : cases) {
        const std::string what = "flags " + std::to_string(c.flags);
        // Plants a constraint other than the expected one, so a value left over from before cannot
        // pass as the result.
        mark(c.constraint == KV_CODE_LOCATION_RESTRICT ? KV_CODE_LOCATION_IGNORE : KV_CODE_LOCATION_RESTRICT);
        prepare(c.flags);
        expectConstraints(c.constraint, what);
        // The default landscape window across the first annotated code's centre.
        expectArea(area1d(), c.areasSet ? KvRectangleF{0, 0.175f, 1, 0.25f} : kMarked1d, what);
        expectArea(area2d(), c.areasSet ? kWholeFrame : kMarked2d, what);
        // None of these flags narrows the search area.
        expectArea(kv_barcode_scanner_settings_get_search_area(settings_), kWholeFrame, what);
    }
}

TEST_F(TestPrepare, TheReferencePointIsGivenOrComputed) {
    struct Case {
        const std::string* annotation;
        KvPointF reference;
        KvRectangleF area1d;
    };
    // The code is located, but without a width and height its pixel position cannot be made
    // relative to the frame.
    const std::string noSize = R"({"image": {}, "barcodes": [{"data": "1", "symbology": "ean13", "quadrilaterals": [
        [{"x": 1, "y": 1}, {"x": 3, "y": 1}, {"x": 3, "y": 3}, {"x": 1, "y": 3}]]}]})";
    // Landscape windows span the full width and follow only y: 0.7 - 0.125 = 0.575. Portrait
    // windows span the full height and follow only x: 0.25 - 0.1 = 0.15, or 0.5 - 0.1 = 0.4 for
    // the centre.
    const Case cases[] = {
        {&kLandscape, {0.3f, 0.7f}, {0, 0.575f, 1, 0.25f}},
        {&kLandscape, {0.3f, -1}, {0, 0.175f, 1, 0.25f}},
        // Portrait windows run down the frame; without a located code the centre is used.
        {&kPortrait, kComputed, {0.4f, 0, 0.2f, 1}},
        {&kPortrait, {0.25f, 0.9f}, {0.15f, 0, 0.2f, 1}},
        // A frame without a size has no point but its centre.
        {&noSize, kComputed, {0, 0.375f, 1, 0.25f}},
    };
    for (const Case& c : cases) {
        annotate(*c.annotation);
        prepare(KV_TEST_PREPARE_RESTRICT_TO_LOCATION, c.reference);
        expectArea(area1d(), c.area1d, std::to_string(c.reference.x) + ", " + std::to_string(c.reference.y));
    }

    // A window that leaves the frame is passed on; the settings warn and clamp it.
    annotate(kLandscape);
    ::testing::internal::CaptureStderr();
    // Zero is not negative, so (0, 0) counts as a given point. The window would start at 0 - 0.125
    // = -0.125; clamping moves it to 0 and keeps its height of 0.25. The whole output is compared,
    // so a second warning, for the 2D area, would fail the test.
    prepare(KV_TEST_PREPARE_RESTRICT_TO_LOCATION, {0, 0});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: kv_barcode_scanner_settings_set_code_location_area_1d: The code location area has to be in "
              "relative coordinates.\n");
    expectArea(area1d(), {0, 0, 1, 0.25f}, "clamped");
}

// The search area and the 1D area ignore the code's position and start at 0.5 - 0.125 = 0.375. The
// 2D area does follow the code: at x = 0.2 only 0.2 is free on the left, so its width shrinks from
// 1 to 0.4, while the height of 0.25 fits around 0.3.
TEST_F(TestPrepare, RestrictedScanAreaIsTheCentredDefaultWindow) {
    annotate(kLandscape);
    mark(KV_CODE_LOCATION_RESTRICT);
    // The areas change although the flags also ask to keep them: the restricted scan area takes
    // precedence.
    prepare(KV_TEST_PREPARE_RESTRICTED_SCAN_AREA | KV_TEST_PREPARE_KEEP_AREAS);
    const KvRectangleF window{0, 0.375f, 1, 0.25f};
    expectArea(kv_barcode_scanner_settings_get_search_area(settings_), window, "search area");
    expectArea(area1d(), window, "1D area");
    // The window's size centred on the hot spot (0.2, 0.3), shrunk evenly into the frame.
    expectArea(area2d(), {0, 0.175f, 0.4f, 0.25f}, "2D area");
    expectConstraints(KV_CODE_LOCATION_HINT, "restricted");

    annotate(kPortrait);
    // The settings still hold the landscape window, so this also shows that a later preparation
    // replaces the search area.
    prepare(KV_TEST_PREPARE_RESTRICTED_SCAN_AREA);
    expectArea(kv_barcode_scanner_settings_get_search_area(settings_), {0.4f, 0, 0.2f, 1}, "portrait");
}

TEST_F(TestPrepare, TheRecordedCameraAndDirectionReachContextAndSettings) {
    struct Case {
        // JSON members spliced in after "image" when the annotation is built, so the text must not
        // be empty or end in a comma.
        const char* members;
        KbDeviceProperties::Camera camera;
        KvCameraFocusMode focus;
        KvCodeDirection direction;
    };
    // The focus follows from model and camera together: "iphone5" is fixed in front and auto at
    // the back, "ipad2" fixed at the back. Where neither is given, the result is the back camera
    // with auto focus. An unknown orientation still loads and gives no direction.
    const Case cases[] = {
        {R"("model": "iphone5", "camera": "front", "orientation": "portrait")", KbDeviceProperties::FrontFacing,
         KV_CAMERA_FOCUS_MODE_FIXED, KV_CODE_DIRECTION_BOTTOM_TO_TOP},
        {R"("model": "iphone5", "camera": "back", "orientation": "portraitUpsideDown")",
         KbDeviceProperties::BackFacing, KV_CAMERA_FOCUS_MODE_AUTO, KV_CODE_DIRECTION_TOP_TO_BOTTOM},
        {R"("model": "ipad2", "camera": "back", "orientation": "landscapeRight")", KbDeviceProperties::BackFacing,
         KV_CAMERA_FOCUS_MODE_FIXED, KV_CODE_DIRECTION_LEFT_TO_RIGHT},
        {R"("naturalTextDirection": "vertical")", KbDeviceProperties::BackFacing, KV_CAMERA_FOCUS_MODE_AUTO,
         KV_CODE_DIRECTION_VERTICAL},
        {R"("naturalTextDirection": "horizontal")", KbDeviceProperties::BackFacing, KV_CAMERA_FOCUS_MODE_AUTO,
         KV_CODE_DIRECTION_HORIZONTAL},
        {R"("orientation": "landscapeLeft")", KbDeviceProperties::BackFacing, KV_CAMERA_FOCUS_MODE_AUTO,
         KV_CODE_DIRECTION_RIGHT_TO_LEFT},
        {R"("orientation": "sideways")", KbDeviceProperties::BackFacing, KV_CAMERA_FOCUS_MODE_AUTO,
         KV_CODE_DIRECTION_NONE},
    };
    for (const Case& c : cases) {
        annotate(std::string(R"({"image": {}, )") + c.members + "}");
        prepare(0);
        EXPECT_EQ(kvObject(context_)->deviceProperties().camera(), c.camera) << c.members;
        EXPECT_EQ(kv_barcode_scanner_settings_get_focus_mode(settings_), c.focus) << c.members;
        EXPECT_EQ(kv_barcode_scanner_settings_get_code_direction_hint(settings_), c.direction) << c.members;
    }
}

TEST_F(TestPrepare, KeyValueAnnotationsWithoutFacingReportItUnknown) {
    annotate(R"({"image": {}})");
    // Reports the back camera first, so the unknown facing at the end must come from the second
    // preparation and not from a fresh context.
    prepare(0);
    ASSERT_EQ(kvObject(context_)->deviceProperties().camera(), KbDeviceProperties::BackFacing);
    // Done by hand because annotate saves its text as .kv_prop, which is read as JSON. The handle
    // is overwritten at once, so the destructor does not release the old image again.
    kv_annotated_image_release(handle_);
    handle_ = kv_annotated_image_load(write("frame.txt", "imgName=a.png\nmodel=ipad2\n").c_str());
    ASSERT_NE(handle_, nullptr);
    prepare(0);
    EXPECT_EQ(kvObject(context_)->deviceProperties().camera(), KbDeviceProperties::Unknown);
}

TEST_F(TestPrepare, NullHandlesAbortInTheFunctionThatTakesThem) {
    annotate(kPortrait);
    // The image is checked by kv_test_prepare itself, while a null context or settings is caught
    // by the first function it is handed to. The messages therefore depend on the order of calls
    // inside the preparation: moving another settings call ahead of the direction hint would
    // change the last one.
    EXPECT_DEATH(kv_test_prepare(nullptr, context_, nullptr, settings_, 0, kComputed),
                 "^kv_test_prepare: image must not be null\n");
    EXPECT_DEATH(kv_test_prepare(handle_, nullptr, nullptr, settings_, 0, kComputed),
                 "^kv_recognition_context_report_camera_facing_direction: context must not be null\n");
    EXPECT_DEATH(kv_test_prepare(handle_, context_, nullptr, nullptr, 0, kComputed),
                 "^kv_barcode_scanner_settings_set_code_direction_hint: settings must not be null\n");
}
