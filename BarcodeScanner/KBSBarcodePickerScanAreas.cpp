/*
 * Turns the scan areas and hot spot, given relative to the view, into image coordinates and code
 * direction hints for the engine, and derives the camera's exposure metering area from them. The
 * video orientation decides the transform, the landscape or portrait settings and the hints.
 * setCameraPreviewOrientation() sends its changes straight to the context, whereas
 * setCodeDirectionHintFromOrientation() and setActiveScanningAreaAndHints(false) only write into
 * the engine form of the current settings. Points go the opposite way in
 * convertPointToPickerCoordinates(), from image pixels to the preview.
 */
#include "BarcodeScanner/KBSBarcodePicker.h"

#include "BarcodeScanner/KBSScanSettings.h"
#include "BarcodeScanner/KVCaptureDevice.h"
#include "BarcodeScanner/KVEngineInterface.h"
#include "BarcodeScanner/KVRelativeViewToImageTransform.h"
#include "BarcodeScanner/KVThreadedRecognitionContext.h"
#include "BarcodeScanner/KVViewUtils.h"
#include "platform/PreviewLayer.h"

using korvane::platform::AffineTransform;
using korvane::platform::Rect;

namespace {

// The direction hints of each video orientation (1 to 4): the one direction in which
// codes read across the image, both directions along the image axis that runs with a
// vertical primary direction, and both along the other axis (reverse blurry scanning).
struct OrientationHints {
    KvCodeDirection single;
    KvCodeDirection bothForVertical;
    KvCodeDirection bothForReverse;
};

// Indexed by orientation minus 1, so the order of the rows matters: orientation 3 reads the third
// row, whose single direction is left to right.
constexpr OrientationHints kOrientationHints[] = {
    {KV_CODE_DIRECTION_BOTTOM_TO_TOP, KV_CODE_DIRECTION_HORIZONTAL, KV_CODE_DIRECTION_VERTICAL},
    {KV_CODE_DIRECTION_TOP_TO_BOTTOM, KV_CODE_DIRECTION_HORIZONTAL, KV_CODE_DIRECTION_VERTICAL},
    {KV_CODE_DIRECTION_LEFT_TO_RIGHT, KV_CODE_DIRECTION_VERTICAL, KV_CODE_DIRECTION_HORIZONTAL},
    {KV_CODE_DIRECTION_RIGHT_TO_LEFT, KV_CODE_DIRECTION_VERTICAL, KV_CODE_DIRECTION_HORIZONTAL},
};

// The exposure meters at most this much of the image across the codes' direction.
constexpr double kMaxMeteringHeightLandscape = 0.25;
constexpr double kMaxMeteringWidthPortrait = 0.2f;

bool isLandscape(int orientation) {
    return orientation == 3 || orientation == 4;
}

KBSRect transformed(const KBSRect& rect, const AffineTransform& transform) {
    return KBSRectFromPlatformRect(transform.applyToRect(KBSRectToPlatformRect(rect)));
}

KBSRect widened(const KvRectangleF& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

KBSPoint KBSBarcodePicker::scanningHotSpot() const {
    return scanSettings()->scanningHotSpot();
}

AffineTransform KBSBarcodePicker::relativeViewToImageTransform(int orientation) const {
    return KVRelativeViewToImageTransform(orientation, cameraFacingDirection() == 1);
}

int KBSBarcodePicker::cameraPreviewOrientation() const {
    const auto device = captureDevice();
    // The 0 returned without a camera lies outside the orientations 1 to 4, so it gives no
    // direction hint and counts as portrait in isLandscape().
    return device ? device->videoOrientation() : 0;
}

void KBSBarcodePicker::setCameraPreviewOrientation(int orientation) {
    // The device must get the orientation before setActiveScanningAreaAndHints() runs, because
    // that method reads it back through cameraPreviewOrientation(). If the device cannot take it,
    // videoOrientation_ and the direction hint still use the new value, while the areas follow
    // what the device reports.
    if (const auto device = captureDevice(); device && device->isVideoOrientationSupported())
        device->setVideoOrientation(orientation);
    videoOrientation_ = orientation;
    if (!scanSettings()->useCaseLocationHint)
        context_->setCodeDirectionHintAsync(codeDirectionFromOrientation(orientation));
    setActiveScanningAreaAndHints(true);
}

void KBSBarcodePicker::setCodeDirectionHintFromOrientation() {
    const auto settings = scanSettings();
    const KvCodeDirection hint = codeDirectionFromOrientation(cameraPreviewOrientation());
    if (!settings->useCaseLocationHint)
        kvEngine().barcode_scanner_settings_set_code_direction_hint(settings->engineSettings(), hint);
}

// A vertical primary direction wins over reverse blurry scanning, and the single direction is used
// when neither applies. For orientation 1 the three outcomes are horizontal, vertical and bottom
// to top, in that order. An orientation outside 1 to 4 must be caught before the table is indexed.
KvCodeDirection KBSBarcodePicker::codeDirectionFromOrientation(int orientation) const {
    if (orientation < 1 || orientation > 4)
        return KV_CODE_DIRECTION_NONE;
    const OrientationHints& hints = kOrientationHints[orientation - 1];
    if (shouldUseVerticalPrimaryCodeDirection(isLandscape(orientation)))
        return hints.bothForVertical;
    if (scanSettings()->reverseBlurryAlwaysEnabled)
        return hints.bothForReverse;
    return hints.single;
}

bool KBSBarcodePicker::shouldUseVerticalPrimaryCodeDirection(bool landscape) const {
    const auto settings = scanSettings();
    const auto& areas = landscape ? settings->areaSettingsLandscape : settings->areaSettingsPortrait;
    // Without area settings for this orientation there is no primary direction to honour, so the
    // answer is false.
    return areas && areas->primaryDirection == KBSPrimaryCodeDirectionVertical;
}

// The parameter is 0 for portrait and 1 for landscape, not a video orientation from 1 to 4. The
// caller reduces the video orientation first, so 3 arrives here as 1. Other values give the null
// rectangle.
KBSRect KBSBarcodePicker::activeScanningAreaForOrientation(int orientation) const {
    if (orientation == 0)
        return scanSettings()->activeScanningAreaPortrait();
    if (orientation == 1)
        return scanSettings()->activeScanningAreaLandscape();
    return KBSRect::null();
}

KBSScanAreaSettings KBSBarcodePicker::transformScanAreaSettings(const KBSScanAreaSettings& areas,
                                                                const AffineTransform& transform) {
    // The primary direction is not carried over: it became the direction hint.
    KBSScanAreaSettings result;
    result.wideCodesLocationConstraint = areas.wideCodesLocationConstraint;
    result.squareCodesLocationConstraint = areas.squareCodesLocationConstraint;
    result.searchArea = transformed(areas.searchArea, transform);
    result.wideCodesLocationArea = transformed(areas.wideCodesLocationArea, transform);
    result.squareCodesLocationArea = transformed(areas.squareCodesLocationArea, transform);
    return result;
}

// Returns the areas in image coordinates from one of two sources. Area settings made for the
// current orientation are only transformed. Otherwise the engine settings work the areas out from
// the active scanning area and the hot spot, which means that this path also changes the engine
// form of the current settings.
KBSScanAreaSettings KBSBarcodePicker::transformedScanAreaSettings() {
    const int orientation = cameraPreviewOrientation();
    const AffineTransform transform = relativeViewToImageTransform(orientation);
    const bool landscape = isLandscape(orientation);
    const auto settings = scanSettings();
    if (const auto& areas = landscape ? settings->areaSettingsLandscape : settings->areaSettingsPortrait)
        return transformScanAreaSettings(*areas, transform);

    const KBSRect area = transformed(activeScanningAreaForOrientation(landscape ? 1 : 0), transform);
    const KBSPoint hotSpot =
        KBSPointFromPlatformPoint(transform.apply(KBSPointToPlatformPoint(settings->scanningHotSpot())));
    // Must come before the getters below, which read back the areas set up here. Area and hot spot
    // went through the same transform, so they still match each other.
    settings->setupEngineScanAreas(area, hotSpot, landscape);
    KVEngineInterface& engine = kvEngine();
    KvOpaqueBarcodeScannerSettings* engineSettings = settings->engineSettings();
    KBSScanAreaSettings result;
    result.searchArea = widened(engine.barcode_scanner_settings_get_search_area(engineSettings));
    result.wideCodesLocationArea = widened(engine.barcode_scanner_settings_get_code_location_area_1d(engineSettings));
    result.squareCodesLocationArea = widened(engine.barcode_scanner_settings_get_code_location_area_2d(engineSettings));
    // Applies only to areas worked out from the hot spot; explicit area settings keep their own
    // constraints. With the check off, both constraints are set to ignore whatever the engine
    // settings hold.
    if (settings->checkDefaultLocation) {
        result.squareCodesLocationConstraint =
            engine.barcode_scanner_settings_get_code_location_constraint_2d(engineSettings);
        result.wideCodesLocationConstraint =
            engine.barcode_scanner_settings_get_code_location_constraint_1d(engineSettings);
    } else {
        result.squareCodesLocationConstraint = KBSCodeLocationConstraintIgnore;
        result.wideCodesLocationConstraint = KBSCodeLocationConstraintIgnore;
    }
    return result;
}

void KBSBarcodePicker::setActiveScanningAreaAndHints(bool sendToContext) {
    const bool landscape = isLandscape(cameraPreviewOrientation());
    const KBSScanAreaSettings areas = transformedScanAreaSettings();
    // The metering area starts as the union of the search area and both location areas, so it
    // covers each place where a code may be looked for.
    Rect metering = korvane::platform::unionRect(
        KBSRectToPlatformRect(areas.squareCodesLocationArea),
        korvane::platform::unionRect(KBSRectToPlatformRect(areas.searchArea),
                                     KBSRectToPlatformRect(areas.wideCodesLocationArea)));
    // Only one side is limited, depending on the orientation. In landscape, an area 1.0 wide and
    // 1.0 high is metered as 1.0 by 0.25; in portrait the same area becomes about 0.2 by 1.0.
    // Smaller areas pass unchanged.
    if (landscape && metering.size.height > kMaxMeteringHeightLandscape)
        metering = KVViewUtils::rectWithSameCenter(metering, metering.size.width, kMaxMeteringHeightLandscape);
    else if (!landscape && metering.size.width > kMaxMeteringWidthPortrait)
        metering = KVViewUtils::rectWithSameCenter(metering, kMaxMeteringWidthPortrait, metering.size.height);
    if (const auto device = captureDevice())
        device->setExposureMeteringArea(metering);

    const auto settings = scanSettings();
    // Done before the early return, since a caller that passes false relies on the areas being in
    // the engine settings when the context clones them.
    areas.applyToSettings(settings->engineSettings());
    if (!sendToContext)
        return;
    // The case location hint is read back from the engine settings, so it depends on
    // applyToSettings() having run above. In the other case the context gets the areas themselves,
    // constraints included.
    if (settings->useCaseLocationHint) {
        KVEngineInterface& engine = kvEngine();
        KvOpaqueBarcodeScannerSettings* engineSettings = settings->engineSettings();
        context_->setCaseLocationHintAsync(engine.barcode_scanner_settings_get_code_location_area_1d(engineSettings),
                                           engine.barcode_scanner_settings_get_code_location_area_2d(engineSettings),
                                           engine.barcode_scanner_settings_get_search_area(engineSettings));
    } else {
        context_->setRestrictedScanAreaAsync(areas);
    }
}

korvane::platform::Point KBSBarcodePicker::convertPointToPickerCoordinates(korvane::platform::Point point) {
    const KBSSize resolution = previewResolution();
    // Pixels become fractions of the frame: (960, 540) in a 1920 by 1080 picture gives (0.5, 0.5).
    // Without a preview layer this fraction is returned as it is, not in view coordinates.
    const korvane::platform::Point pointOfInterest{point.x / resolution.width, point.y / resolution.height};
    const auto device = captureDevice();
    const auto layer = device ? device->previewLayer() : nullptr;
    if (!layer)
        return pointOfInterest;
    // With a mirrored preview and a layer 800 high, a converted y of 200 becomes 600; x is left
    // alone.
    korvane::platform::Point converted = layer->pointForCaptureDevicePointOfInterest(pointOfInterest);
    // The mirrored preview is flipped vertically.
    if (mirrorPreview_)
        converted.y = layer->bounds().size.height - converted.y;
    return converted;
}
