/*
 * Pins down what a scanner settings object holds: the values each preset bit produces, how setters
 * normalise their input, that changes to a clone do not reach its source, and the texts of the
 * enumerations. Each test builds its own object, through createWithPreset or the default
 * constructor, and reads it back through the getters, so the tests share no state and can run in
 * any order. Two local helpers carry the repeated work: one builds expected symbol-count sets, the
 * other reaches the settings of one symbology.
 */
#include "engine/BcBarcodeScannerSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Counts = BcBarcodeSymbologySettings::SymbolCounts::Values;
using Rect = KbRectangle<float>;

// Both ends are inclusive: countRange(6, 48, 2) gives 6, 8 and so on up to 48. The step must not
// be 0, or the loop would not end.
Counts countRange(uint16_t first, uint16_t last, uint16_t step = 1) {
    Counts counts;
    // The counter is wider than uint16_t so that a last value of 65535 still ends the loop; a
    // 16-bit counter would wrap to 0 and stay within the limit.
    for (unsigned count = first; count <= last; count += step)
        counts.insert(static_cast<uint16_t>(count));
    return counts;
}

// Dereferences the lookup result without a check, so it is only for symbologies that have an
// entry; a null pointer here would be undefined behaviour, not a failed expectation.
const BcBarcodeSymbologySettings& symbology(const BcBarcodeScannerSettings& settings, BcSymbology s) {
    return *settings.findSymbologySettings(s);
}

// Four bits in one mask, because preset bit 0x01 switches them on together.
constexpr uint32_t kEanUpc = 0x1 | 0x2 | 0x4 | 0x8;
constexpr uint32_t kCode128 = 0x10, kCode39 = 0x20, kItf = 0x80, kQr = 0x100, kDataMatrix = 0x200;

TEST(ScannerSettings, DefaultPresetHasTheFieldDefaultsAndNothingEnabled) {
    const KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    EXPECT_EQ(settings->referenceCount(), 1);
    EXPECT_EQ(settings->getEnabledSymbologies(), 0u);
    EXPECT_EQ(settings->maxNumberOfCodesPerFrame(), 1u);
    EXPECT_EQ(settings->searchArea(), (Rect{0, 0, 1, 1}));
    // A band from 0.375 to 0.625, so it is centred on the middle of the frame's height.
    EXPECT_EQ(settings->codeLocationArea1d(), (Rect{0, 0.375f, 1, 0.25f}));
    EXPECT_EQ(settings->codeLocationArea2d(), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(settings->codeLocationConstraint1d(), BcCodeLocationConstraint::hint);
    EXPECT_EQ(settings->codeLocationConstraint2d(), BcCodeLocationConstraint::hint);
    EXPECT_EQ(settings->focusMode(), BcFocusMode::unknown);
    EXPECT_EQ(settings->codeDirectionHint(), BcCodeDirection::leftToRight);
    EXPECT_EQ(settings->codeDuplicateFilter(), 0);
    EXPECT_EQ(settings->codeCachingDuration(), -1);
    EXPECT_TRUE(settings->properties().empty());
    // An unset property reads as -1, so the value alone does not show absence; that is why the map
    // itself is checked to be empty as well.
    EXPECT_EQ(settings->getProperty("blurry_scanline_count"), -1);
    EXPECT_EQ(settings->getProperty(""), -1);

    EXPECT_TRUE(symbology(*settings, BcSymbology::code128).isExtensionEnabled("strip_leading_fnc1"));
    EXPECT_TRUE(symbology(*settings, BcSymbology::dataMatrix).isExtensionEnabled("strip_leading_fnc1"));
    EXPECT_TRUE(symbology(*settings, BcSymbology::upca).extensions().values().empty());
}

TEST(ScannerSettings, PresetBitsEnableTheirSymbologies) {
    // The bits combine: 0x07 gives the union of the first three rows. Bit 0x08 already includes
    // those codes, so 0x09 gives the same mask, and 0x10 enables nothing.
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {0x01, kEanUpc},
        {0x02, kCode39},
        {0x04, kCode128},
        {0x07, kEanUpc | kCode39 | kCode128},
        {0x08, kEanUpc | kCode39 | kCode128 | kItf | kQr | kDataMatrix},
        {0x09, kEanUpc | kCode39 | kCode128 | kItf | kQr | kDataMatrix},
        {0x10, 0},
    };
    for (const auto& [preset, enabled] : cases)
        EXPECT_EQ(BcBarcodeScannerSettings::createWithPreset(preset)->getEnabledSymbologies(), enabled) << preset;
}

TEST(ScannerSettings, EarlierDefaultsReplaceFourSymbolCountRanges) {
    const KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0x08);
    EXPECT_TRUE(symbology(*settings, BcSymbology::upca).isExtensionEnabled("remove_leading_zero"));
    EXPECT_EQ(settings->getProperty("use_pre4.6_defaults"), 1);
    // The new count ranges live in the symbology settings; the property map gets just the one
    // marker entry.
    EXPECT_EQ(settings->properties().size(), 1u);

    struct Row {
        BcSymbology symbology;
        Counts selected;
        Counts allowed;
    };
    // Code 93 is the row that tells the two sets apart: 3 and 4 are allowed, but the selection
    // starts at 5. ITF uses a step of 2, so odd counts are in neither set.
    const std::vector<Row> rows = {
        {BcSymbology::code39, countRange(3, 24), countRange(3, 24)},
        {BcSymbology::code93, countRange(5, 32), countRange(3, 32)},
        {BcSymbology::code128, countRange(2, 48), countRange(2, 48)},
        {BcSymbology::itf, countRange(6, 48, 2), countRange(6, 48, 2)},
    };
    for (const Row& row : rows) {
        const auto& counts = symbology(*settings, row.symbology).activeSymbolCounts();
        EXPECT_EQ(counts.values(), row.selected) << symbologyToIdentifier(row.symbology);
        // The defaults must move along with the current values, so a preset that changed only the
        // current selection would fail here.
        EXPECT_EQ(counts.defaultValues(), row.selected) << symbologyToIdentifier(row.symbology);
        EXPECT_EQ(counts.allowedValues(), row.allowed) << symbologyToIdentifier(row.symbology);
    }
}

TEST(ScannerSettings, HighQualityLocalizationSetsFourPropertiesAndNineCodes) {
    const KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0x10);
    EXPECT_EQ(settings->maxNumberOfCodesPerFrame(), 9u);
    // The whole map is compared, so an extra property fails the test as much as a missing one.
    const BcBarcodeScannerSettings::Properties expected = {
        {"blurry_scanline_count", 7},
        {"cpu_localization_pre_image_scaling_max_size", 1080},
        {"force_scan_area_injection", 1},
        {"high_quality_localization_gradients", 1},
    };
    EXPECT_EQ(settings->properties(), expected);
    EXPECT_EQ(settings->searchArea(), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(settings->codeCachingDuration(), -1);
}

TEST(ScannerSettings, CloneIsIndependent) {
    const KbCountedRef<BcBarcodeScannerSettings> original = BcBarcodeScannerSettings::createWithPreset(0x01);
    original->setProperty("a", 5);
    const KbCountedRef<BcBarcodeScannerSettings> copy = original->clone();
    EXPECT_EQ(copy->referenceCount(), 1);
    EXPECT_EQ(copy->getEnabledSymbologies(), kEanUpc);
    EXPECT_EQ(copy->getProperty("a"), 5);
    // Different addresses show that the per-symbology settings were copied too; a shared object
    // would let the writes below reach the original.
    EXPECT_NE(copy->findSymbologySettings(BcSymbology::ean13), original->findSymbologySettings(BcSymbology::ean13));

    // The writes hit different kinds of storage: the property map, a plain field and two symbology
    // entries. The same four places are then read from the original.
    copy->setProperty("a", 6);
    copy->setCodeDuplicateFilter(500);
    copy->findSymbologySettings(BcSymbology::ean13)->enabled().set(false);
    copy->findSymbologySettings(BcSymbology::code128)->setExtensionEnabled("strip_leading_fnc1", false);
    EXPECT_EQ(original->getProperty("a"), 5);
    EXPECT_EQ(original->codeDuplicateFilter(), 0);
    EXPECT_TRUE(original->isSymbologyEnabled(BcSymbology::ean13));
    EXPECT_TRUE(symbology(*original, BcSymbology::code128).isExtensionEnabled("strip_leading_fnc1"));
}

TEST(ScannerSettings, PropertiesOverwriteAndMinusOneReadsLikeAbsent) {
    BcBarcodeScannerSettings settings;
    settings.setProperty("x", 3);
    // Storing -1 keeps the entry: the getter cannot tell it from an absent name, but the map still
    // counts one.
    settings.setProperty("x", -1);
    EXPECT_EQ(settings.getProperty("x"), -1);
    EXPECT_EQ(settings.properties().size(), 1u);
}

// Users compare the count with signed numbers: a count beyond int32 must stay a large
// positive limit, not turn into -1.
TEST(ScannerSettings, CodesPerFrameStayPositiveInSigned32Bits) {
    BcBarcodeScannerSettings settings;
    // Zero is raised to 1, while 2147483647 and 2147483648 sit on either side of the upper cap.
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {0, 1}, {1, 1}, {9, 9}, {2147483647u, 2147483647u}, {2147483648u, 2147483647u}, {4294967295u, 2147483647u},
    };
    for (const auto& [requested, stored] : cases) {
        settings.setMaxNumberOfCodesPerFrame(requested);
        EXPECT_EQ(settings.maxNumberOfCodesPerFrame(), stored) << requested;
        EXPECT_GT(static_cast<int32_t>(settings.maxNumberOfCodesPerFrame()), 0) << requested;
    }
}

TEST(ScannerSettings, AreasAreClippedToTheFrame) {
    BcBarcodeScannerSettings settings;
    // The origin stays and the size is cut: 0.5 + 1.0 passes the far edge, which leaves 0.5.
    settings.setSearchArea({0.5f, 0.5f, 1.0f, 1.0f});
    EXPECT_EQ(settings.searchArea(), (Rect{0.5f, 0.5f, 0.5f, 0.5f}));
    // Both ends of x are clipped: -0.25 to 1.75 becomes 0 to 1. In y, 0.75 to 1.25 keeps a height
    // of 0.25. These fractions are exact in binary, so comparing floats for equality works.
    settings.setCodeLocationArea1d({-0.25f, 0.75f, 2.0f, 0.5f});
    EXPECT_EQ(settings.codeLocationArea1d(), (Rect{0.0f, 0.75f, 1.0f, 0.25f}));
    settings.setCodeLocationArea2d({0.25f, 0.25f, 0.5f, 0.5f});
    EXPECT_EQ(settings.codeLocationArea2d(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));
}

TEST(ScannerSettings, EnumerationTexts) {
    EXPECT_EQ(codeLocationConstraintToString(BcCodeLocationConstraint::restrict), "restrict");
    EXPECT_EQ(codeLocationConstraintToString(BcCodeLocationConstraint::hint), "hint");
    EXPECT_EQ(codeLocationConstraintToString(BcCodeLocationConstraint::ignore), "ignore");
    EXPECT_EQ(codeLocationConstraintToString(static_cast<BcCodeLocationConstraint>(3)), "unknown");
    EXPECT_EQ(focusModeToString(BcFocusMode::unknown), "unknown");
    EXPECT_EQ(focusModeToString(BcFocusMode::fixed), "fixed");
    EXPECT_EQ(focusModeToString(BcFocusMode::autoFocus), "auto");
    EXPECT_EQ(focusModeToString(static_cast<BcFocusMode>(-1)), "unknown");
    // The position in this list is the numeric value of the direction, so reordering the
    // enumerators breaks the test.
    const std::vector<std::string> directions = {"none",          "left-to-right", "right-to-left", "top-to-bottom",
                                                 "bottom-to-top", "vertical",      "horizontal",    "unknown"};
    for (int32_t value = 0; value < 8; ++value)
        EXPECT_EQ(codeDirectionToString(static_cast<BcCodeDirection>(value)), directions[value]);
}

} // namespace
