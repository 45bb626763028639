/*
 * Builds scanner settings from preset bits and keeps the values that need more than a plain
 * assignment. A preset starts from a default object with every symbology disabled, then each set
 * bit applies its helper, which reaches a symbology through the registry the settings object
 * inherits. Named engine properties go into one map shared by the presets and by callers, so a
 * later write to the same name replaces an earlier one.
 */
#include "engine/BcBarcodeScannerSettings.h"

#include "engine/BcSymbolCountSet.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Counts = BcBarcodeSymbologySettings::SymbolCounts;

// Enabling and adding an extension are silent no-ops where the symbology does not allow them.
void enable(BcBarcodeScannerSettings& settings, std::initializer_list<BcSymbology> symbologies) {
    // A symbology for which the registry returns null is skipped, and the rest of the list is
    // still enabled.
    for (const BcSymbology symbology : symbologies)
        if (BcBarcodeSymbologySettings* symbologySettings = settings.findSymbologySettings(symbology))
            symbologySettings->enabled().set(true);
}

void addExtension(BcBarcodeScannerSettings& settings, BcSymbology symbology, std::string_view extension) {
    if (BcBarcodeSymbologySettings* symbologySettings = settings.findSymbologySettings(symbology))
        symbologySettings->setExtensionEnabled(extension, true);
}

// Replaces the selected, default and allowed counts.
void replaceCounts(BcBarcodeScannerSettings& settings, BcSymbology symbology, Counts::Values selected,
                   Counts::Values allowed) {
    // Assigns a whole new set, because counts selected through the old one would stay bound to its
    // allowed values.
    if (BcBarcodeSymbologySettings* symbologySettings = settings.findSymbologySettings(symbology))
        symbologySettings->activeSymbolCounts() = Counts(std::move(selected), std::move(allowed));
}

void applyPre46Defaults(BcBarcodeScannerSettings& settings) {
    enable(settings, {BcSymbology::ean13, BcSymbology::upca, BcSymbology::ean8, BcSymbology::upce,
                      BcSymbology::code39, BcSymbology::code128, BcSymbology::itf, BcSymbology::qr,
                      BcSymbology::dataMatrix});
    addExtension(settings, BcSymbology::upca, "remove_leading_zero");
    settings.setProperty("use_pre4.6_defaults", 1);
    replaceCounts(settings, BcSymbology::code39, makeSymbolCountSet(3, 24), makeSymbolCountSet(3, 24));
    // Code 93 gets its counts here but is not enabled by this preset. Its allowed range starts at
    // 3 while only 5 and up are selected, so a caller can still add 3 and 4.
    replaceCounts(settings, BcSymbology::code93, makeSymbolCountSet(5, 32), makeSymbolCountSet(3, 32));
    replaceCounts(settings, BcSymbology::code128, makeSymbolCountSet(2, 48), makeSymbolCountSet(2, 48));
    replaceCounts(settings, BcSymbology::itf, makeSymbolCountSet(6, 48, 2), makeSymbolCountSet(6, 48, 2));
}

void applyHighQualityLocalization(BcBarcodeScannerSettings& settings) {
    settings.setProperty("high_quality_localization_gradients", 1);
    settings.setProperty("cpu_localization_pre_image_scaling_max_size", 1080);
    settings.setProperty("blurry_scanline_count", 7);
    // Replaces the default of one code per frame; a caller's later call overrides it in turn.
    settings.setMaxNumberOfCodesPerFrame(9);
    settings.setProperty("force_scan_area_injection", 1);
}

} // namespace

KbCountedRef<BcBarcodeScannerSettings> BcBarcodeScannerSettings::createWithPreset(uint32_t preset) {
    KbCountedRef<BcBarcodeScannerSettings> settings(new BcBarcodeScannerSettings());
    // Bits are tested independently, so presets combine, and enabling a symbology twice has no
    // further effect. With preset 0 only the two extensions below are added.
    if (preset & BcScannerSettingsPreset::Pre46Defaults)
        applyPre46Defaults(*settings);
    if (preset & BcScannerSettingsPreset::EnableEanUpc)
        enable(*settings, {BcSymbology::ean13, BcSymbology::upca, BcSymbology::ean8, BcSymbology::upce});
    if (preset & BcScannerSettingsPreset::EnableCode128)
        enable(*settings, {BcSymbology::code128});
    if (preset & BcScannerSettingsPreset::EnableCode39)
        enable(*settings, {BcSymbology::code39});
    if (preset & BcScannerSettingsPreset::HighQualityLocalization)
        applyHighQualityLocalization(*settings);
    addExtension(*settings, BcSymbology::code128, "strip_leading_fnc1");
    addExtension(*settings, BcSymbology::dataMatrix, "strip_leading_fnc1");
    return settings;
}

KbCountedRef<BcBarcodeScannerSettings> BcBarcodeScannerSettings::clone() const {
    // The copy starts with a count of 0, so the returned reference is its only owner.
    return KbCountedRef<BcBarcodeScannerSettings>(new BcBarcodeScannerSettings(*this));
}

void BcBarcodeScannerSettings::setMaxNumberOfCodesPerFrame(uint32_t count) {
    // 0 becomes 1, and 3000000000 becomes 2147483647, so the count still fits a signed 32-bit
    // integer.
    maxNumberOfCodesPerFrame_ = std::clamp<uint32_t>(count, 1, kCodesPerFrameNoLimit);
}

int32_t BcBarcodeScannerSettings::getProperty(std::string_view name) const {
    // The map's transparent comparison finds a string_view without building a string.
    const auto it = properties_.find(name);
    return it == properties_.end() ? -1 : it->second;
}

void BcBarcodeScannerSettings::setProperty(std::string_view name, int32_t value) {
    properties_.insert_or_assign(std::string(name), value);
}
