/*
 * Checks the value holders behind the barcode settings: an option or option set takes a new value
 * only if its allowed list contains it, and keeps its default apart from the current value. The
 * settings object is built from these holders, so the later tests look for the same filtering in
 * named extensions, for empty lists in default settings, and for a copy that shares neither values
 * nor reference count with its source.
 */
#include "engine/BcBarcodeSymbologySettings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Extensions = BcBarcodeSymbologySettings::Extensions;

// Each braced pair gives the defaults first and the allowed values second: the symbol counts start
// as 7 and 8 and may take 6 to 9, and "mirrored" is allowed but starts switched off.
BcBarcodeSymbologySettings aztecLike() {
    return BcBarcodeSymbologySettings(BcSymbology::aztec, "aztec", "Aztec",
                                      BcSymbologyOption<bool>(false, {false, true}),
                                      BcSymbologyOption<bool>(false, {false}), {{}, {1}}, {{7, 8}, {6, 7, 8, 9}},
                                      {{}, {"mirrored"}});
}

TEST(SymbologyOption, TakesOnlyAllowedValues) {
    BcSymbologyOption<bool> onlyTrue(true, {true});
    // A refused value is dropped silently, so a caller learns of it only by reading the value
    // back.
    onlyTrue.set(false);
    EXPECT_TRUE(onlyTrue.value());

    // With an empty allowed list the initial value is not an allowed one either, yet it stays
    // readable.
    BcSymbologyOption<bool> nothingAllowed(false, {});
    nothingAllowed.set(true);
    EXPECT_FALSE(nothingAllowed.value());

    BcSymbologyOption<bool> both(false, {false, true});
    both.set(true);
    EXPECT_TRUE(both.value());
    EXPECT_FALSE(both.defaultValue());
}

TEST(SymbologyOptionSet, AssignKeepsOnlyAllowedValuesAndLeavesTheDefault) {
    BcSymbologyOptionSet<int32_t> checksums({1}, {1});
    // Assigning replaces the old values instead of merging: 3 is filtered out and 1 remains.
    checksums.assign({1, 3});
    EXPECT_EQ(checksums.values(), (BcSymbologyOptionSet<int32_t>::Values{1}));
    // An empty list clears the set; it does not bring back the default.
    checksums.assign(std::vector<int32_t>{});
    EXPECT_TRUE(checksums.values().empty());
    EXPECT_EQ(checksums.defaultValues(), (BcSymbologyOptionSet<int32_t>::Values{1}));

    BcSymbologyOptionSet<uint16_t> counts({7}, {7, 8, 9});
    // 3 is not allowed, the second 9 collapses into the first, and the initial 7 goes because it
    // is not in the new list.
    counts.assign(std::vector<uint16_t>{9, 3, 9, 8});
    EXPECT_EQ(counts.values(), (BcSymbologyOptionSet<uint16_t>::Values{8, 9}));
    // Feeds the set its own values, which would be lost if assign cleared them before reading an
    // argument that refers to them.
    counts.assign(counts.values());
    EXPECT_EQ(counts.values(), (BcSymbologyOptionSet<uint16_t>::Values{8, 9}));
}

TEST(SymbologySettings, ExtensionsChangeOnlyWithinTheAllowedNames) {
    BcBarcodeSymbologySettings settings = aztecLike();
    settings.setExtensionEnabled("full_ascii", true);
    EXPECT_TRUE(settings.extensions().values().empty());
    settings.setExtensionEnabled("mirrored", false);
    EXPECT_TRUE(settings.extensions().values().empty());

    settings.setExtensionEnabled("mirrored", true);
    EXPECT_TRUE(settings.isExtensionEnabled("mirrored"));
    // Extension names compare whole and with case, unlike symbology names, which ignore ASCII
    // case.
    EXPECT_FALSE(settings.isExtensionEnabled("MIRRORED"));
    EXPECT_FALSE(settings.isExtensionEnabled("mirror"));
    EXPECT_TRUE(settings.extensions().defaultValues().empty());

    settings.setExtensionEnabled("mirrored", false);
    EXPECT_FALSE(settings.isExtensionEnabled("mirrored"));
}

// The allowed lists are empty here, so by the option rules above these settings cannot be switched
// on afterwards.
TEST(SymbologySettings, DefaultSettingsNameNoSymbology) {
    const BcBarcodeSymbologySettings settings;
    EXPECT_EQ(settings.symbology(), BcSymbology::none);
    EXPECT_EQ(settings.identifier(), "unknown");
    EXPECT_EQ(settings.displayName(), "Invalid symbology.");
    EXPECT_FALSE(settings.enabled().value());
    EXPECT_FALSE(settings.colorInvertedEnabled().value());
    EXPECT_TRUE(settings.enabled().allowedValues().empty());
    EXPECT_TRUE(settings.checksums().allowedValues().empty());
    EXPECT_TRUE(settings.activeSymbolCounts().allowedValues().empty());
    EXPECT_TRUE(settings.extensions().allowedValues().empty());
}

TEST(SymbologySettings, CopyIsIndependentWithItsOwnCount) {
    auto* original = new BcBarcodeSymbologySettings(aztecLike());
    original->retain();
    original->enabled().set(true);

    auto* copy = new BcBarcodeSymbologySettings(*original);
    // The count is not copied although the source has been retained, so each object needs its own
    // retain and release.
    EXPECT_EQ(copy->referenceCount(), 0);
    copy->retain();
    EXPECT_EQ(copy->identifier(), "aztec");
    // Current value and default are copied separately: true was set on the original, false is
    // still its default.
    EXPECT_TRUE(copy->enabled().value());
    EXPECT_FALSE(copy->enabled().defaultValue());
    EXPECT_EQ(copy->activeSymbolCounts().values(), original->activeSymbolCounts().values());
    EXPECT_EQ(copy->activeSymbolCounts().allowedValues(), original->activeSymbolCounts().allowedValues());

    // All three changes are allowed ones and so take effect on the copy; otherwise an unchanged
    // original would prove nothing.
    copy->enabled().set(false);
    copy->activeSymbolCounts().assign({9});
    copy->setExtensionEnabled("mirrored", true);
    EXPECT_TRUE(original->enabled().value());
    EXPECT_EQ(original->activeSymbolCounts().values(), (BcSymbologyOptionSet<uint16_t>::Values{7, 8}));
    EXPECT_FALSE(original->isExtensionEnabled("mirrored"));

    copy->release();
    original->release();
}

} // namespace
