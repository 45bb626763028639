/*
 * Builds the settings a scan runs with, from the kit's own symbology table or from a JSON file,
 * and can then narrow them in place to a chosen list. Both the full set and the narrowed one pass
 * through the same two helpers: one looks up a usable description, the other enables the symbology
 * with the counts that description allows. A description obtained this way has to be freed by
 * whoever asked for it.
 */
#include "tools/kvscan/KvScannerSettings.h"

#include "platform/KvPlatformImage.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Symbologies the kit reads, with their descriptions.
bool readable(KvSymbology symbology, KvSymbologyDescription& description) {
    if (kv_symbology_description_get(symbology, &description) == 0)
        return false;
    if (description.is_available != 0)
        return true;
    // On true the caller owns the description and frees it; on refusal it is released here, so
    // callers have nothing to clean up.
    kv_symbology_description_free(&description);
    return false;
}

void enableWithEveryCount(KvOpaqueBarcodeScannerSettings* settings, KvSymbology symbology,
                          const KvStepwiseRange16& counts) {
    kv_barcode_scanner_settings_set_symbology_enabled(settings, symbology, 1);
    // A zero step would never advance the loop below; the symbology stays enabled with the counts
    // it already has.
    if (counts.step == 0)
        return;
    std::vector<uint16_t> allowed;
    // Minimum 6, maximum 10 and step 2 give 6, 8, 10. The 32-bit counter can pass a maximum near
    // the 16-bit limit, where a 16-bit one would wrap and loop on.
    for (uint32_t count = counts.minimum; count <= counts.maximum; count += counts.step)
        allowed.push_back(static_cast<uint16_t>(count));
    kv_symbology_settings_set_active_symbol_counts(kv_barcode_scanner_settings_get_symbology_settings(settings, symbology),
                                                   allowed.data(), static_cast<uint16_t>(allowed.size()));
}

} // namespace

KvOpaqueBarcodeScannerSettings* kvAllSymbologiesSettings() {
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i) {
        KvSymbologyDescription description;
        if (!readable(KV_ALL_SYMBOLOGIES[i], description))
            continue;
        enableWithEveryCount(settings, KV_ALL_SYMBOLOGIES[i], description.active_symbol_count_range);
        kv_symbology_description_free(&description);
    }
    kv_barcode_scanner_settings_set_code_duplicate_filter(settings, -1);
    const KvPlatformImage upright{nullptr, 0, 0, 0, KV_PLATFORM_PIXEL_FORMAT_GRAY_8, KV_PLATFORM_IMAGE_ORIENTATION_UP};
    kv_barcode_scanner_settings_setup_for_ui_image(settings, &upright);
    // A picture may hold its codes anywhere, not only where a camera user aims.
    const KvRectangleF whole = kv_rectangle_f_make(0.0f, 0.0f, 1.0f, 1.0f);
    kv_barcode_scanner_settings_set_search_area(settings, whole);
    kv_barcode_scanner_settings_set_code_location_area_1d(settings, whole);
    kv_barcode_scanner_settings_set_code_location_area_2d(settings, whole);
    return settings;
}

void kvSearchEveryFrameWhole(KvOpaqueBarcodeScannerSettings* settings) {
    kv_barcode_scanner_settings_set_property(settings, "force_scan_area_injection", 1);
}

KvOpaqueBarcodeScannerSettings* kvSettingsFromFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Inserting a buffer that yields no characters sets the stream's fail bit, so an empty file is
    // reported here too.
    if (!(file && text << file.rdbuf())) {
        error = "cannot read the settings file";
        return nullptr;
    }
    KvError failure{nullptr, 0};
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new_from_json(text.str().c_str(), &failure);
    if (settings == nullptr)
        error = failure.message != nullptr ? failure.message : "the settings are not valid";
    // Freed only after the message has been copied into `error`.
    kv_error_free(&failure);
    return settings;
}

bool kvEnableOnly(KvOpaqueBarcodeScannerSettings* settings, const std::string& identifiers, std::string& error) {
    // Collected in full before the settings are touched, so a bad identifier late in the list
    // leaves them unchanged.
    std::vector<std::pair<KvSymbology, KvStepwiseRange16>> chosen;
    std::istringstream list(identifiers);
    for (std::string identifier; std::getline(list, identifier, ',');) {
        const KvSymbology symbology = kv_symbology_from_string(identifier.c_str());
        KvSymbologyDescription description;
        // The zero test comes first, so no description is looked up for an unknown identifier.
        if (symbology == 0 || !readable(symbology, description)) {
            error = "'" + identifier + "' is not a symbology the kit reads (kvscan -s lists them)";
            return false;
        }
        chosen.emplace_back(symbology, description.active_symbol_count_range);
        kv_symbology_description_free(&description);
    }
    if (chosen.empty()) {
        error = "no symbology given to enable";
        return false;
    }
    // Clears what a settings file or the defaults enabled, so that only the list remains.
    for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i)
        kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_ALL_SYMBOLOGIES[i], 0);
    for (const auto& [symbology, counts] : chosen)
        enableWithEveryCount(settings, symbology, counts);
    return true;
}
