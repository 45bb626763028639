/*
 * Exercises the settings of single symbologies, reached as handles through one scanner settings
 * object. Each test sets a value, reads it back and expects that whatever the symbology does not
 * allow has been dropped without an error. The handles are borrowed from the scanner settings
 * unless retained, while lists returned by the getters belong to the caller, and the fixture's
 * helpers copy and free them.
 */
#include "korvane/kv_barcode_scanner_settings.h"
#include "korvane/kv_symbology_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The symbology settings of one scanner settings object, released with the test.
class SymbologySettings : public ::testing::Test {
protected:
    // The member may be null here, since one test releases the scanner settings early.
    ~SymbologySettings() override { kv_barcode_scanner_settings_release(scanner_); }

    // Gives a borrowed handle to live settings, so nothing is released after use. The result is
    // null unless the value names exactly one known symbology.
    KvOpaqueSymbologySettings* of(KvSymbology symbology) {
        return kv_barcode_scanner_settings_get_symbology_settings(scanner_, symbology);
    }

    // The list ends with a null pointer instead of carrying a length. Each name is an allocation
    // of its own, so it is freed after copying, and the list itself goes last because the loop
    // still reads from it.
    std::vector<std::string> enabledExtensions(KvOpaqueSymbologySettings* settings) {
        std::vector<std::string> names;
        char** list = kv_symbology_settings_get_enabled_extensions(settings);
        for (char** name = list; *name != nullptr; ++name) {
            names.emplace_back(*name);
            kv_free(*name);
        }
        kv_free(list);
        return names;
    }

    // The getter returns the array and its length through the two pointers. Starting from null and
    // 0 keeps the copied range valid and empty when there are no counts.
    std::vector<uint16_t> activeCounts(KvOpaqueSymbologySettings* settings) {
        uint16_t* counts = nullptr;
        uint16_t number = 0;
        kv_symbology_settings_get_active_symbol_counts(settings, &counts, &number);
        std::vector<uint16_t> result(counts, counts + number);
        kv_free(counts);
        return result;
    }

    KvOpaqueBarcodeScannerSettings* scanner_ = kv_barcode_scanner_settings_new();
};

}  // namespace

TEST_F(SymbologySettings, EachHandleKnowsItsPublicSymbology) {
    for (uint32_t i = 0; i < KV_ALL_SYMBOLOGIES_COUNT; ++i) {
        KvOpaqueSymbologySettings* settings = of(KV_ALL_SYMBOLOGIES[i]);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(kv_symbology_settings_get_symbology(settings), KV_ALL_SYMBOLOGIES[i]);
    }
    EXPECT_EQ(of(0), nullptr);
    // Two bits joined are no symbology, even though each of them is known.
    EXPECT_EQ(of(KV_SYMBOLOGY_EAN13 | KV_SYMBOLOGY_EAN8), nullptr);
    EXPECT_EQ(of(0x8000000), nullptr);
}

TEST_F(SymbologySettings, BooleansKeepToTheirAllowedValues) {
    KvOpaqueSymbologySettings* qr = of(KV_SYMBOLOGY_QR);
    EXPECT_EQ(kv_symbology_settings_is_enabled(qr), 0);
    // Any non-zero value means on, and it reads back as 1, not as the 5 that was passed.
    kv_symbology_settings_set_enabled(qr, 5);
    EXPECT_EQ(kv_symbology_settings_is_enabled(qr), 1);
    kv_symbology_settings_set_color_inverted_enabled(qr, 1);
    EXPECT_EQ(kv_symbology_settings_is_color_inverted_enabled(qr), 1);

    // Code 39 is never read colour-inverted.
    KvOpaqueSymbologySettings* code39 = of(KV_SYMBOLOGY_CODE39);
    // The request is ignored without an error, so callers have to read the flag back to learn
    // whether it took effect.
    kv_symbology_settings_set_color_inverted_enabled(code39, 1);
    EXPECT_EQ(kv_symbology_settings_is_color_inverted_enabled(code39), 0);
}

TEST_F(SymbologySettings, ChecksumsAreThoseOfTheBitsThatAreAllowed) {
    KvOpaqueSymbologySettings* msi = of(KV_SYMBOLOGY_MSI_PLESSEY);  // allows mod10, mod11, mod1010, mod1110
    // Code 47's bit is not among those allowed for MSI Plessey, so just mod 10 is left.
    kv_symbology_settings_set_checksums(msi, KV_CHECKSUM_MOD_10 | KV_CHECKSUM_MOD_47);
    EXPECT_EQ(kv_symbology_settings_get_checksums(msi), KV_CHECKSUM_MOD_10);
    // Setting replaces the whole set: mod 10 from the call before is gone.
    kv_symbology_settings_set_checksums(msi, KV_CHECKSUM_MOD_1110);
    EXPECT_EQ(kv_symbology_settings_get_checksums(msi), KV_CHECKSUM_MOD_1110);
    // The three raw bits are dropped one by one, and the two allowed checksums beside them
    // survive.
    kv_symbology_settings_set_checksums(msi, KV_CHECKSUM_MOD_10 | KV_CHECKSUM_MOD_11 | 0x8 | 0x80 | 0x400);
    EXPECT_EQ(kv_symbology_settings_get_checksums(msi), KV_CHECKSUM_MOD_10 | KV_CHECKSUM_MOD_11);
    kv_symbology_settings_set_checksums(msi, 0);
    EXPECT_EQ(kv_symbology_settings_get_checksums(msi), 0);

    KvOpaqueSymbologySettings* codabar = of(KV_SYMBOLOGY_CODABAR);  // allows mod11, mod16
    // 0x3FF sets the ten lowest bits at once; the two that Codabar allows are kept.
    kv_symbology_settings_set_checksums(codabar, 0x3FF);
    EXPECT_EQ(kv_symbology_settings_get_checksums(codabar), KV_CHECKSUM_MOD_11 | KV_CHECKSUM_MOD_16);
    // What was read writes back to the same set.
    kv_symbology_settings_set_checksums(codabar, kv_symbology_settings_get_checksums(codabar));
    EXPECT_EQ(kv_symbology_settings_get_checksums(codabar), KV_CHECKSUM_MOD_11 | KV_CHECKSUM_MOD_16);
    kv_symbology_settings_set_checksums(of(KV_SYMBOLOGY_CODE39), KV_CHECKSUM_MOD_43);
    EXPECT_EQ(kv_symbology_settings_get_checksums(of(KV_SYMBOLOGY_CODE39)), KV_CHECKSUM_MOD_43);
}

// Code 128 starts with one extension on. The test adds an offered one, tries one that is not
// offered, and then removes both to reach an empty list.
TEST_F(SymbologySettings, OnlyOfferedExtensionsAreEnabled) {
    KvOpaqueSymbologySettings* code128 = of(KV_SYMBOLOGY_CODE128);
    EXPECT_EQ(enabledExtensions(code128), std::vector<std::string>{"strip_leading_fnc1"});
    // This extension exists for other symbologies but not for Code 128, so the call leaves the
    // state as it was.
    kv_symbology_settings_set_extension_enabled(code128, "mirrored", 1);
    EXPECT_EQ(kv_symbology_settings_is_extension_enabled(code128, "mirrored"), 0);
    kv_symbology_settings_set_extension_enabled(code128, "debug_control_characters", 1);
    EXPECT_EQ(kv_symbology_settings_is_extension_enabled(code128, "debug_control_characters"), 1);
    // The list is in alphabetical order, not in the order of enabling: the name added last comes
    // first.
    EXPECT_EQ(enabledExtensions(code128), (std::vector<std::string>{"debug_control_characters", "strip_leading_fnc1"}));
    kv_symbology_settings_set_extension_enabled(code128, "strip_leading_fnc1", 0);
    kv_symbology_settings_set_extension_enabled(code128, "debug_control_characters", 0);
    EXPECT_TRUE(enabledExtensions(code128).empty());
    // A null name counts as an extension that is not enabled.
    EXPECT_EQ(kv_symbology_settings_is_extension_enabled(code128, nullptr), 0);
}

TEST_F(SymbologySettings, ActiveSymbolCountsKeepToTheAllowedRange) {
    KvOpaqueSymbologySettings* code128 = of(KV_SYMBOLOGY_CODE128);  // allows 4..50
    // 3 lies below the minimum and 51 above the maximum, so both are dropped. The repeated 12 is
    // kept once and the rest is sorted, which leaves 8 and 12.
    const uint16_t counts[] = {12, 8, 12, 3, 51};
    kv_symbology_settings_set_active_symbol_counts(code128, counts, 5);
    EXPECT_EQ(activeCounts(code128), (std::vector<uint16_t>{8, 12}));
    uint16_t number = 99;
    // With no place for the array the getter still reports the length. The 99 makes sure that the
    // 2 was really written.
    kv_symbology_settings_get_active_symbol_counts(code128, nullptr, &number);
    EXPECT_EQ(number, 2);
    // A length of 0 clears the counts, whatever the array holds.
    kv_symbology_settings_set_active_symbol_counts(code128, counts, 0);
    EXPECT_TRUE(activeCounts(code128).empty());

    // ITF allows the even counts only.
    KvOpaqueSymbologySettings* itf = of(KV_SYMBOLOGY_INTERLEAVED_2_OF_5);
    const uint16_t itfCounts[] = {6, 7, 8};
    // The allowed counts run from 4 in steps of 2, so 7 falls between 6 and 8 and is dropped.
    kv_symbology_settings_set_active_symbol_counts(itf, itfCounts, 3);
    EXPECT_EQ(activeCounts(itf), (std::vector<uint16_t>{6, 8}));
}

// Retaining before the release is what keeps the handle alive, as the scanner settings would
// otherwise take it with them.
TEST_F(SymbologySettings, AHandleRetainedOutlivesItsScannerSettings) {
    KvOpaqueSymbologySettings* ean13 = of(KV_SYMBOLOGY_EAN13);
    kv_symbology_settings_retain(ean13);
    kv_barcode_scanner_settings_release(scanner_);
    // Set to null so that the fixture's destructor does not release the same object a second time.
    scanner_ = nullptr;
    EXPECT_EQ(kv_symbology_settings_get_symbology(ean13), KV_SYMBOLOGY_EAN13);
    kv_symbology_settings_release(ean13);
    kv_symbology_settings_release(nullptr);
}
