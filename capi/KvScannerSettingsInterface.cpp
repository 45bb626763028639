/*
 * Puts a C interface over the engine's barcode scanner settings, which callers hold through an
 * opaque, reference counted handle. Functions that read or change settings first wrap the handle
 * in a KvHeld, giving it the function and argument name, and then forward to the engine object,
 * converting enums and rectangles on the way in or out. The functions that create settings run
 * inside kvNoThrow and return null when something throws. A plain setter writes one value, while
 * the restricted scan area derives five together, so a later call overwrites the areas and
 * constraints set by an earlier one.
 */
#include "korvane/kv_barcode_scanner_settings.h"

#include "base/KbRectangle.h"
#include "base/KbRequireArgument.h"
#include "capi/KvAllocation.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "engine/BcBarcodeScannerSettings.h"

#include <algorithm>
#include <cstdio>

namespace {

KbRectangle<float> toInternal(KvRectangleF rectangle) {
    return {rectangle.x, rectangle.y, rectangle.width, rectangle.height};
}

KvRectangleF toPublic(const KbRectangle<float>& rectangle) {
    return {rectangle.x, rectangle.y, rectangle.width, rectangle.height};
}

// Flushes after printing so that the message is out before the caller goes on, even where stderr
// has been given a buffer.
void warn(const char* function, const char* message) {
    std::fprintf(stderr, "Warning: %s: %s\n", function, message);
    std::fflush(stderr);
}

// Areas that are not relative are kept, clamped, after a warning.
KbRectangle<float> checkedArea(KvRectangleF area, const char* function, const char* warning) {
    // The test only decides about the warning; the area goes on to the engine either way. The
    // restricted scan area is stricter and refuses such input.
    if (!kv_rectangle_f_is_relative(area))
        warn(function, warning);
    return toInternal(area);
}

constexpr const char* kSearchAreaWarning = "The search area has to be in relative coordinates.";
constexpr const char* kCodeLocationAreaWarning = "The code location area has to be in relative coordinates.";

// The rectangle centred on the hot spot, at most halfWidth and halfHeight from it and
// inside the frame.
KbRectangle<float> centredOnHotSpot(KvPointF hotSpot, float halfWidth, float halfHeight) {
    // The reach is cut by the same amount on both sides, which keeps the hot spot in the centre.
    // With hotSpot.x 0.3 and halfWidth 0.5, dx is min(0.5, 0.3, 0.7) = 0.3 and the rectangle runs
    // from 0 to 0.6. The hot spot has to be within 0..1, or dx would turn negative.
    const float dx = std::min({halfWidth, hotSpot.x, 1.0f - hotSpot.x});
    const float dy = std::min({halfHeight, hotSpot.y, 1.0f - hotSpot.y});
    return {hotSpot.x - dx, hotSpot.y - dy, 2 * dx, 2 * dy};
}

// The areas of a restricted scan area: a large area is searched itself with the 1D
// window around the hot spot inside it; a small one makes the whole frame the search
// area and the codes must lie in the window centred in it.
void restrictScanArea(BcBarcodeScannerSettings& settings, KvRectangleF area, KvPointF hotSpot, bool landscape) {
    const KvSizeF window = landscape ? KvDefaultRestrictedScanAreaSizeLandscape : KvDefaultRestrictedScanAreaSizePortrait;
    // The 1D window is the default one cut down to the area's size: a 0.5 by 0.1 area in landscape
    // gives min(0.5, 1.0) by min(0.1, 0.25), so 0.5 by 0.1.
    const float windowWidth = std::min(area.width, window.width);
    const float windowHeight = std::min(area.height, window.height);
    // Both default windows measure more than 0.1 each way, so this comes down to whether the area
    // itself is at least a tenth of the frame in width and in height. An area of 0.8 by 0.05
    // counts as small.
    const bool large = windowWidth >= 0.1f && windowHeight >= 0.1f;
    const BcCodeLocationConstraint constraint = large ? BcCodeLocationConstraint::hint : BcCodeLocationConstraint::restrict;
    settings.setCodeLocationConstraint1d(constraint);
    settings.setCodeLocationConstraint2d(constraint);
    if (large) {
        settings.setSearchArea(toInternal(area));
        // Takes its size from the area but its position from the hot spot, and is bounded by the
        // frame rather than by the area.
        settings.setCodeLocationArea2d(centredOnHotSpot(hotSpot, area.width / 2, area.height / 2));
        // The window is clipped at the area's edges, not shifted. For an area from 0.1 to 0.6, a
        // window width of 0.5 and a hot spot at 0.5, left is max(0.25, 0.1) = 0.25 and the width
        // is min(0.6, 0.75) - 0.25 = 0.35.
        const float left = std::max(hotSpot.x - windowWidth / 2, area.x);
        const float top = std::max(hotSpot.y - windowHeight / 2, area.y);
        settings.setCodeLocationArea1d({left, top, std::min(area.x + area.width, left + windowWidth) - left,
                                        std::min(area.y + area.height, top + windowHeight) - top});
        return;
    }
    settings.setSearchArea({0.0f, 0.0f, 1.0f, 1.0f});
    // Half the frame each way, so a central hot spot gives the whole frame, while one at y 0.2
    // gives only the band from 0 to 0.4.
    settings.setCodeLocationArea2d(centredOnHotSpot(hotSpot, 0.5f, 0.5f));
    // Here the hot spot plays no part in the 1D window. A portrait window of width 0.2 in an area
    // that starts at 0.2 and is 0.6 wide starts at 0.2 + 0.4 / 2 = 0.4.
    settings.setCodeLocationArea1d({area.x + (area.width - windowWidth) / 2, area.y + (area.height - windowHeight) / 2,
                                    windowWidth, windowHeight});
}

// Fixes the public handle type for the functions that create settings. The caller gives the handle
// back with kv_barcode_scanner_settings_release.
KvOpaqueBarcodeScannerSettings* handOut(const KbCountedRef<BcBarcodeScannerSettings>& settings) {
    return kvHandOut<KvOpaqueBarcodeScannerSettings>(settings);
}

} // namespace

extern "C" {

// Sizes are fractions of the frame: the full width and a quarter of the height for landscape, a
// fifth of the width and the full height for portrait. Raising or lowering them also changes the
// 1D window for still images and, below 0.1, what restrictScanArea takes for a large area.
const KvSizeF KvDefaultRestrictedScanAreaSizeLandscape = {1.0f, 0.25f};
const KvSizeF KvDefaultRestrictedScanAreaSizePortrait = {0.2f, 1.0f};

KvOpaqueBarcodeScannerSettings* kv_barcode_scanner_settings_new(void) {
    return kv_barcode_scanner_settings_new_with_preset(KV_PRESET_NONE);
}

// An exception must not cross into C callers, so kvNoThrow turns it into a null handle.
KvOpaqueBarcodeScannerSettings* kv_barcode_scanner_settings_new_with_preset(KvPresetFlags preset) {
    return kvNoThrow<KvOpaqueBarcodeScannerSettings*>(nullptr, [preset] {
        return handOut(BcBarcodeScannerSettings::createWithPreset(convertPublicToInternalPreset(preset)));
    });
}

// Null is returned for two kinds of failure. Rejected JSON sets code 1 and a malloc'd message that
// the caller frees; an exception from the parser leaves the cleared record, with code 0. Callers
// should therefore test the returned handle, not the code.
KvOpaqueBarcodeScannerSettings* kv_barcode_scanner_settings_new_from_json(const char* json, KvError* error) {
    // Cleared, not freed: the caller's record may be uninitialised.
    if (error != nullptr)
        *error = {nullptr, 0};
    // Null takes the same path as empty text, so the parser decides on both and does not see a
    // null pointer.
    if (json == nullptr)
        json = "";
    return kvNoThrow<KvOpaqueBarcodeScannerSettings*>(nullptr, [&]() -> KvOpaqueBarcodeScannerSettings* {
        const auto result = BcBarcodeScannerSettings::fromJson(json);
        if (result.ok())
            return handOut(result.value());
        if (error != nullptr) {
            error->message = kvMallocCopy(result.error());
            error->code = 1;
        }
        return nullptr;
    });
}

// The KvHeld is made outside kvNoThrow, so its check of the argument is not covered by the null
// fallback. It also outlives the lambda that uses it.
KvOpaqueBarcodeScannerSettings* kv_barcode_scanner_settings_clone(const KvOpaqueBarcodeScannerSettings* settings) {
    const KvHeld held(settings, __func__, "settings");
    return kvNoThrow<KvOpaqueBarcodeScannerSettings*>(nullptr, [&] { return handOut(held->clone()); });
}

// The caller owns the text and releases it with free. Null means that writing the JSON threw or
// that the copy could not be allocated.
char* kv_barcode_scanner_settings_as_json(const KvOpaqueBarcodeScannerSettings* settings) {
    const KvHeld held(settings, __func__, "settings");
    return kvNoThrow<char*>(nullptr, [&] { return kvMallocCopy(BcBarcodeScannerSettings::toJson(*held)); });
}

void kv_barcode_scanner_settings_retain(KvOpaqueBarcodeScannerSettings* settings) {
    kvRetain(settings, __func__, "settings");
}

void kv_barcode_scanner_settings_release(KvOpaqueBarcodeScannerSettings* settings) { kvRelease(settings); }

// Uses kvHandle where the creating functions use kvHandOut: the result belongs to the scanner
// settings, and the still image setup uses it without releasing it. A caller who wants to keep it
// takes a reference with kv_symbology_settings_retain.
KvOpaqueSymbologySettings* kv_barcode_scanner_settings_get_symbology_settings(
    const KvOpaqueBarcodeScannerSettings* settings, KvSymbology symbology) {
    const KvHeld held(settings, __func__, "settings");
    return kvHandle<KvOpaqueSymbologySettings>(
        held->findSymbologySettings(convertPublicToInternalSymbology(symbology)));
}

void kv_barcode_scanner_settings_set_symbology_enabled(KvOpaqueBarcodeScannerSettings* settings,
                                                       KvSymbology symbology, int32_t enabled) {
    const KvHeld held(settings, __func__, "settings");
    BcBarcodeSymbologySettings* symbologySettings =
        held->findSymbologySettings(convertPublicToInternalSymbology(symbology));
    // The next statement dereferences the pointer, so this relies on kbFailArgument not returning.
    if (symbologySettings == nullptr)
        kbFailArgument(__func__, "invalid symbology");
    symbologySettings->enabled().set(enabled != 0);
}

// A null name reads as -1, which a caller cannot tell from a property whose value is -1.
int32_t kv_barcode_scanner_settings_get_property(const KvOpaqueBarcodeScannerSettings* settings, const char* name) {
    const KvHeld held(settings, __func__, "settings");
    return name != nullptr ? held->getProperty(name) : -1;
}

// A null name is ignored and an exception from the engine is swallowed, so the caller gets no sign
// of failure here.
void kv_barcode_scanner_settings_set_property(KvOpaqueBarcodeScannerSettings* settings, const char* name,
                                              int32_t value) {
    const KvHeld held(settings, __func__, "settings");
    if (name != nullptr)
        kvNoThrow([&] { held->setProperty(name, value); });
}

uint32_t kv_barcode_scanner_settings_get_max_number_of_codes_per_frame(
    const KvOpaqueBarcodeScannerSettings* settings) {
    // The temporary KvHeld lives until the end of the full expression, so it spans the engine
    // call. The one-line getters and setters below depend on this.
    return KvHeld(settings, __func__, "settings")->maxNumberOfCodesPerFrame();
}

void kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(KvOpaqueBarcodeScannerSettings* settings,
                                                                   uint32_t count) {
    KvHeld(settings, __func__, "settings")->setMaxNumberOfCodesPerFrame(count);
}

KvRectangleF kv_barcode_scanner_settings_get_search_area(const KvOpaqueBarcodeScannerSettings* settings) {
    // The four floats are copied out while the temporary KvHeld still exists, so the result does
    // not refer to the settings.
    return toPublic(KvHeld(settings, __func__, "settings")->searchArea());
}

void kv_barcode_scanner_settings_set_search_area(KvOpaqueBarcodeScannerSettings* settings, KvRectangleF area) {
    const KvHeld held(settings, __func__, "settings");
    // Passing __func__ makes the warning name the public function the caller used, not the helper.
    held->setSearchArea(checkedArea(area, __func__, kSearchAreaWarning));
}

KvRectangleF kv_barcode_scanner_settings_get_code_location_area_1d(const KvOpaqueBarcodeScannerSettings* settings) {
    return toPublic(KvHeld(settings, __func__, "settings")->codeLocationArea1d());
}

// Stored apart from the 2D area. A later kv_barcode_scanner_settings_set_restricted_scan_area
// replaces both areas and both constraints.
void kv_barcode_scanner_settings_set_code_location_area_1d(KvOpaqueBarcodeScannerSettings* settings,
                                                           KvRectangleF area) {
    const KvHeld held(settings, __func__, "settings");
    held->setCodeLocationArea1d(checkedArea(area, __func__, kCodeLocationAreaWarning));
}

KvRectangleF kv_barcode_scanner_settings_get_code_location_area_2d(const KvOpaqueBarcodeScannerSettings* settings) {
    return toPublic(KvHeld(settings, __func__, "settings")->codeLocationArea2d());
}

void kv_barcode_scanner_settings_set_code_location_area_2d(KvOpaqueBarcodeScannerSettings* settings,
                                                           KvRectangleF area) {
    const KvHeld held(settings, __func__, "settings");
    held->setCodeLocationArea2d(checkedArea(area, __func__, kCodeLocationAreaWarning));
}

KvCodeLocationConstraint kv_barcode_scanner_settings_get_code_location_constraint_1d(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return convertInternalToPublicCodeLocationConstraint(
        KvHeld(settings, __func__, "settings")->codeLocationConstraint1d());
}

void kv_barcode_scanner_settings_set_code_location_constraint_1d(KvOpaqueBarcodeScannerSettings* settings,
                                                                 KvCodeLocationConstraint constraint) {
    KvHeld(settings, __func__, "settings")
        ->setCodeLocationConstraint1d(convertPublicToInternalCodeLocationConstraint(constraint));
}

KvCodeLocationConstraint kv_barcode_scanner_settings_get_code_location_constraint_2d(
    const KvOpaqueBarcodeScannerSettings* settings) {
    return convertInternalToPublicCodeLocationConstraint(
        KvHeld(settings, __func__, "settings")->codeLocationConstraint2d());
}

void kv_barcode_scanner_settings_set_code_location_constraint_2d(KvOpaqueBarcodeScannerSettings* settings,
                                                                 KvCodeLocationConstraint constraint) {
    KvHeld(settings, __func__, "settings")
        ->setCodeLocationConstraint2d(convertPublicToInternalCodeLocationConstraint(constraint));
}

// Returns 1 when the area was applied and 0 when it was refused. Refusal leaves the settings as
// they were, since the five values are written only after both arguments have passed.
int32_t kv_barcode_scanner_settings_set_restricted_scan_area(KvOpaqueBarcodeScannerSettings* settings,
                                                             KvRectangleF area, KvPointF hot_spot,
                                                             int32_t landscape) {
    const KvHeld held(settings, __func__, "settings");
    const bool areaRelative = kv_rectangle_f_is_relative(area);
    if (!areaRelative)
        warn(__func__, "The restricted scan area has to be in relative coordinates.");
    // Checked even when the area has already failed, so that a call with two bad arguments prints
    // both warnings.
    const bool hotSpotRelative = kv_point_f_is_relative(hot_spot);
    if (!hotSpotRelative)
        warn(__func__, "The hot spot has to be in relative coordinates.");
    if (!areaRelative || !hotSpotRelative)
        return 0;
    restrictScanArea(*held, area, hot_spot, landscape != 0);
    return 1;
}

KvCameraFocusMode kv_barcode_scanner_settings_get_focus_mode(const KvOpaqueBarcodeScannerSettings* settings) {
    return convertInternalToPublicFocusMode(KvHeld(settings, __func__, "settings")->focusMode());
}

void kv_barcode_scanner_settings_set_focus_mode(KvOpaqueBarcodeScannerSettings* settings, KvCameraFocusMode mode) {
    KvHeld(settings, __func__, "settings")->setFocusMode(convertPublicToInternalFocusMode(mode));
}

KvCodeDirection kv_barcode_scanner_settings_get_code_direction_hint(const KvOpaqueBarcodeScannerSettings* settings) {
    return convertInternalToPublicCodeDirectionHint(KvHeld(settings, __func__, "settings")->codeDirectionHint());
}

void kv_barcode_scanner_settings_set_code_direction_hint(KvOpaqueBarcodeScannerSettings* settings,
                                                         KvCodeDirection direction) {
    KvHeld(settings, __func__, "settings")->setCodeDirectionHint(convertPublicToInternalCodeDirectionHint(direction));
}

int32_t kv_barcode_scanner_settings_get_code_duplicate_filter(const KvOpaqueBarcodeScannerSettings* settings) {
    return KvHeld(settings, __func__, "settings")->codeDuplicateFilter();
}

// The number is passed on as it came; zero and negative values are not singled out at this level.
// The same holds for the caching duration.
void kv_barcode_scanner_settings_set_code_duplicate_filter(KvOpaqueBarcodeScannerSettings* settings,
                                                           int32_t milliseconds) {
    KvHeld(settings, __func__, "settings")->setCodeDuplicateFilter(milliseconds);
}

int32_t kv_barcode_scanner_settings_get_code_caching_duration(const KvOpaqueBarcodeScannerSettings* settings) {
    return KvHeld(settings, __func__, "settings")->codeCachingDuration();
}

void kv_barcode_scanner_settings_set_code_caching_duration(KvOpaqueBarcodeScannerSettings* settings,
                                                           int32_t milliseconds) {
    KvHeld(settings, __func__, "settings")->setCodeCachingDuration(milliseconds);
}

} // extern "C"
