/*
 * Checks that the settings of one symbology act as a view onto the scan settings they came from.
 * Each test takes default settings, asks settingsForSymbology for an object, changes it and reads
 * the effect back through that object, the parent or a second object.
 */
#include "BarcodeScanner/KBSScanSettings.h"

#include "korvane/kv_symbology.h"

#include <gtest/gtest.h>

namespace {

TEST(SymbologySettings, ReadsAndWritesTheScanSettings) {
    const auto settings = KBSScanSettings::defaultSettings();
    const auto code128 = settings->settingsForSymbology(KV_SYMBOLOGY_CODE128);
    ASSERT_TRUE(code128);
    EXPECT_EQ(code128->symbology(), 16);

    code128->setEnabled(false);
    EXPECT_FALSE(settings->enabledSymbologies().contains(KV_SYMBOLOGY_CODE128));
    code128->setEnabled(true);
    EXPECT_TRUE(settings->enabledSymbologies().contains(KV_SYMBOLOGY_CODE128));

    code128->setActiveSymbolCounts({7, 8, 9});
    EXPECT_EQ(code128->activeSymbolCounts(), (std::set<long>{7, 8, 9}));
    // Fetches a second object for the same symbology: the counts must be held by the scan
    // settings, not by the first object.
    EXPECT_EQ(settings->settingsForSymbology(KV_SYMBOLOGY_CODE128)->activeSymbolCounts(), (std::set<long>{7, 8, 9}));
}

TEST(SymbologySettings, ChecksumsKeepOnlyWhatTheSymbologyAllows) {
    const auto settings = KBSScanSettings::defaultSettings();
    const auto code39 = settings->settingsForSymbology(KV_SYMBOLOGY_CODE39);
    code39->setChecksums({KBSChecksumMod10, KBSChecksumMod43, KBSChecksumMod47});
    const std::set<long> kept = code39->checksums();
    // Only Mod43 is required to survive. The loop allows the other two requested values but
    // nothing that was not asked for.
    EXPECT_TRUE(kept.contains(KBSChecksumMod43));
    for (const long bit : kept)
        EXPECT_TRUE(bit == KBSChecksumMod10 || bit == KBSChecksumMod43 || bit == KBSChecksumMod47) << bit;
    code39->setChecksums({});
    EXPECT_TRUE(code39->checksums().empty());
}

TEST(SymbologySettings, ExtensionsAndColourInversion) {
    const auto settings = KBSScanSettings::defaultSettings();
    const auto upca = settings->settingsForSymbology(KV_SYMBOLOGY_UPCA);
    upca->setExtensionEnabled("remove_leading_zero", false);
    EXPECT_FALSE(upca->isExtensionEnabled("remove_leading_zero"));
    upca->setExtensionEnabled("remove_leading_zero", true);
    EXPECT_TRUE(upca->isExtensionEnabled("remove_leading_zero"));
    EXPECT_TRUE(upca->enabledExtensions().contains("remove_leading_zero"));

    const auto qr = settings->settingsForSymbology(KV_SYMBOLOGY_QR);
    // An extension QR does not support is ignored quietly: the call succeeds, yet the extension
    // stays off and unlisted.
    qr->setExtensionEnabled("remove_leading_zero", true);
    EXPECT_FALSE(qr->isExtensionEnabled("remove_leading_zero"));
    EXPECT_FALSE(qr->enabledExtensions().contains("remove_leading_zero"));
    qr->setColorInvertedEnabled(true);
    EXPECT_TRUE(qr->colorInvertedEnabled());
}

TEST(SymbologySettings, OutlivesTheScanSettingsItCameFrom) {
    auto settings = KBSScanSettings::defaultSettings();
    const auto ean13 = settings->settingsForSymbology(KV_SYMBOLOGY_EAN13);
    // Drops the test's own reference, so the symbology object must itself keep alive whatever it
    // writes to.
    settings.reset();
    ean13->setEnabled(true);
    EXPECT_TRUE(ean13->enabled());
}

} // namespace
