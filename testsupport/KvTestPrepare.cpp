/*
 * Carries an annotation over to a recognition context and scanner settings. Facing, orientation,
 * code direction and focus are passed on first, converted to the public codes; then the flags
 * choose a single way of using the code's location. That location is a point in fractions of the
 * frame, from 0 to 1 across its width and height, around which the scan areas are laid.
 */
#include "korvane/kv_test_image.h"

#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "korvane/kv_recognition_context.h"
#include "testsupport/BcAnnotatedImage.h"
#include "testsupport/KvAnnotatedImageHandle.h"

#include <cmath>
#include <cstdint>

namespace {

// An earlier bit that asks for what KV_TEST_PREPARE_IGNORE_LOCATION asks for.
constexpr KvTestPrepareFlags kIgnoreLocationToo = 0x10;

// Codes 1 and 2 are the two portrait positions; an unknown orientation, 0, is therefore treated as
// landscape.
bool isPortrait(const BcAnnotatedImage& image) { return image.orientation == 1 || image.orientation == 2; }

// The reference point as given, else the centre of the first annotated code
// location, else the frame's centre.
KvPointF referencePoint(const BcAnnotatedImage& image, KvPointF reference) {
    // One negative coordinate is enough to have the point derived from the annotation.
    if (reference.x >= 0.0f && reference.y >= 0.0f)
        return reference;
    // Keeps the divisions by width and height below from dividing by zero.
    if (image.imageWidth == 0 || image.imageHeight == 0)
        return {0.5f, 0.5f};
    // Codes without a quadrilateral are passed over; the first one that has any decides, by its
    // first quadrilateral.
    for (const BcAnnotatedBarcode& code : image.barcodes) {
        if (code.quadrilaterals.empty())
            continue;
        const KbQuadrilateral<int>& quadrilateral = code.quadrilaterals.front();
        // Sums of 64 bits, since adding four int coordinates could overflow an int.
        int64_t sumX = 0;
        int64_t sumY = 0;
        for (const KbVector2<int>& corner : quadrilateral.corners()) {
            sumX += corner.x;
            sumY += corner.y;
        }
        const float share = 1.0f / static_cast<float>(quadrilateral.size());
        // The centre is cut to a whole pixel before it is scaled. Corners (100, 200), (301, 200),
        // (301, 300), (100, 300) sum to 802 and 1000, giving 200.5 and 250, cut to 200 and 250; in
        // a frame of 1000 x 500 that is (0.2, 0.5).
        const float x = std::trunc(static_cast<float>(sumX) * share);
        const float y = std::trunc(static_cast<float>(sumY) * share);
        return {x / static_cast<float>(image.imageWidth), y / static_cast<float>(image.imageHeight)};
    }
    return {0.5f, 0.5f};
}

KvSizeF defaultWindow(bool portrait) {
    return portrait ? KvDefaultRestrictedScanAreaSizePortrait : KvDefaultRestrictedScanAreaSizeLandscape;
}

// The 1D area is the default window moved across to the reference point; 2D codes
// may lie anywhere.
void setCodeLocationAreas(const BcAnnotatedImage& image, KvOpaqueBarcodeScannerSettings* settings, KvPointF point) {
    const bool portrait = isPortrait(image);
    // In portrait the window follows point.x and stays centred in height; in landscape it follows
    // point.y and stays centred in width. A landscape window 0.25 high around point.y 0.6 would
    // start at 0.475.
    const KvSizeF size = defaultWindow(portrait);
    const KvRectangleF area1d = portrait ? kv_rectangle_f_make(point.x - size.width / 2, (1 - size.height) / 2,
                                                               size.width, size.height)
                                         : kv_rectangle_f_make((1 - size.width) / 2, point.y - size.height / 2,
                                                               size.width, size.height);
    kv_barcode_scanner_settings_set_code_location_area_1d(settings, area1d);
    kv_barcode_scanner_settings_set_code_location_area_2d(settings, kv_rectangle_f_make(0, 0, 1, 1));
}

// Unlike the 1D area, this window stays in the middle of the frame whatever the point is; the
// point is handed over beside it.
void setRestrictedScanArea(const BcAnnotatedImage& image, KvOpaqueBarcodeScannerSettings* settings, KvPointF point) {
    const bool portrait = isPortrait(image);
    const KvSizeF size = defaultWindow(portrait);
    const KvRectangleF area =
        kv_rectangle_f_make((1 - size.width) / 2, (1 - size.height) / 2, size.width, size.height);
    kv_barcode_scanner_settings_set_restricted_scan_area(settings, area, point, portrait ? 0 : 1);
}

// Sets 1D and 2D codes alike, so the two never differ after a prepare.
void setConstraints(KvOpaqueBarcodeScannerSettings* settings, KvCodeLocationConstraint constraint) {
    kv_barcode_scanner_settings_set_code_location_constraint_1d(settings, constraint);
    kv_barcode_scanner_settings_set_code_location_constraint_2d(settings, constraint);
}

}  // namespace

void kv_test_prepare(KvOpaqueAnnotatedImage* image, KvOpaqueRecognitionContext* context, void* /*reserved*/,
                     KvOpaqueBarcodeScannerSettings* settings, KvTestPrepareFlags flags, KvPointF reference) {
    const KvHeld<KvOpaqueAnnotatedImage> held(image, "kv_test_prepare", "image");
    kv_recognition_context_report_camera_facing_direction(
        context, convertInternalToPublicCameraFacingDirection(static_cast<KbDeviceProperties::Camera>(held->cameraFacing)));
    kv_recognition_context_report_device_orientation(context, convertInternalToPublicDeviceOrientation(held->orientation));
    kv_barcode_scanner_settings_set_code_direction_hint(
        settings, convertInternalToPublicCodeDirectionHint(static_cast<BcCodeDirection>(held->codeDirection)));
    kv_barcode_scanner_settings_set_focus_mode(settings, convertAnnotatedFocusModeToPublic(held->focusMode));

    const KvPointF point = referencePoint(*held, reference);
    // Leaves the caller's own 1D and 2D areas in place. It matters in the first two modes only,
    // because the others do not set these areas.
    const bool keepAreas = (flags & KV_TEST_PREPARE_KEEP_AREAS) != 0;
    // The modes exclude each other and are tested in order: with both the restrict and the ignore
    // flag set, restrict applies.
    if (flags & KV_TEST_PREPARE_RESTRICT_TO_LOCATION) {
        if (!keepAreas)
            setCodeLocationAreas(*held, settings, point);
        setConstraints(settings, KV_CODE_LOCATION_RESTRICT);
    } else if (flags & (KV_TEST_PREPARE_IGNORE_LOCATION | kIgnoreLocationToo)) {
        if (!keepAreas)
            setCodeLocationAreas(*held, settings, point);
        setConstraints(settings, KV_CODE_LOCATION_IGNORE);
    } else if (flags & KV_TEST_PREPARE_RESTRICTED_SCAN_AREA) {
        // Sets the restricted area whether or not the keep-areas flag is given.
        setRestrictedScanArea(*held, settings, point);
        setConstraints(settings, KV_CODE_LOCATION_HINT);
    } else {
        // Without a mode flag the areas stay as the caller left them, and only the constraints
        // change.
        setConstraints(settings, KV_CODE_LOCATION_HINT);
    }
}
