/*
 * Fits scanner settings to one still image by going through the public C setters, so that the
 * values take the same path as an application's own. The orientation gives the code direction, and
 * the direction then selects the 1D window.
 */
#include "capi/KvStillImageSettings.h"

#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_symbology_settings.h"

#include "base/KbRequireArgument.h"
#include "capi/KvBoundary.h"
#include "capi/KvConversions.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "platform/KvPlatformImage.h"

namespace {

constexpr uint32_t kCodesPerStillImage = 6;

// Values outside 0..7 count as not mirrored.
bool mirrored(int32_t orientation) { return orientation >= 4 && orientation <= 7; }

} // namespace

void kvSetupSettingsForImageOrientation(KvOpaqueBarcodeScannerSettings* settings, int32_t orientation) {
    kv_barcode_scanner_settings_set_max_number_of_codes_per_frame(settings, kCodesPerStillImage);
    const KvCodeDirection direction = convertImageOrientationToCodeDirectionHint(orientation);
    kv_barcode_scanner_settings_set_code_direction_hint(settings, direction);
    if (mirrored(orientation)) {
        kv_symbology_settings_set_extension_enabled(
            kv_barcode_scanner_settings_get_symbology_settings(settings, KV_SYMBOLOGY_AZTEC), "mirrored", 1);
        // Mirrored images keep whatever 1D location area the settings already had.
        return;
    }
    // Horizontal codes get x 0, y 0.5 - 0.125 = 0.375, size 1 by 0.25. Every other direction gets
    // x 0.4, y 0, size 0.2 by 1.
    const KvSizeF window = direction == KV_CODE_DIRECTION_HORIZONTAL ? KvDefaultRestrictedScanAreaSizeLandscape
                                                                      : KvDefaultRestrictedScanAreaSizePortrait;
    kv_barcode_scanner_settings_set_code_location_area_1d(
        settings, {0.5f - window.width / 2, 0.5f - window.height / 2, window.width, window.height});
}

extern "C" void kv_barcode_scanner_settings_setup_for_ui_image(KvOpaqueBarcodeScannerSettings* settings,
                                                               const KvPlatformImage* image) {
    // Not used by name below; it checks the handle under this function's name and spans the whole
    // setup.
    const KvHeld held(settings, __func__, "settings");
    kbRequireArgument(image, __func__, "image");
    kvSetupSettingsForImageOrientation(settings, image->orientation);
}
