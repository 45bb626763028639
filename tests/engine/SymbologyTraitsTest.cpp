/*
 * Checks the table of symbology traits for completeness and inner consistency. The first test
 * shows that table entries and kAllSymbologies match one to one and that a lookup of other values
 * gives null. The second walks the entries and compares the extensions, checksums and symbol
 * counts within each, so a new entry is covered without changing the test.
 */
#include "engine/BcSymbologyExtensions.h"
#include "engine/BcSymbologyTraits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace {

TEST(SymbologyTraits, OneEntryPerSymbology) {
    // The set comparison alone would hide a duplicate entry, hence the check on each insertion.
    std::set<BcSymbology> seen;
    for (const BcSymbologyTraits& traits : allSymbologyTraits())
        EXPECT_TRUE(seen.insert(traits.symbology).second) << symbologyToIdentifier(traits.symbology);
    EXPECT_EQ(seen, std::set<BcSymbology>(kAllSymbologies.begin(), kAllSymbologies.end()));
    for (const BcSymbology symbology : kAllSymbologies)
        EXPECT_EQ(findSymbologyTraits(symbology)->symbology, symbology);
    EXPECT_EQ(findSymbologyTraits(BcSymbology::none), nullptr);
    EXPECT_EQ(findSymbologyTraits(static_cast<BcSymbology>(0x3)), nullptr);
}

TEST(SymbologyTraits, EntriesAreConsistent) {
    const std::set<std::string_view> knownExtensions = {
        kExtensionRelaxedSharpQuietZoneCheck, kExtensionStripLeadingFnc1, kExtensionNoBlurryDecoding,
        kExtensionDebugControlCharacters,     kExtensionFullAscii,        kExtensionMirrored,
        kExtensionDirectPartMarkingMode,      kExtensionRemoveLeadingZero, kExtensionReturnAsUpca,
        kExtensionRemoveLeadingUpcaZero};
    for (const BcSymbologyTraits& traits : allSymbologyTraits()) {
        SCOPED_TRACE(symbologyToIdentifier(traits.symbology));
        const auto& extensions = traits.supportedExtensions;
        // The search looks for neighbours where the first is greater than or equal to the second.
        // Finding none means strictly ascending order, which also rules out duplicates.
        EXPECT_TRUE(std::adjacent_find(extensions.begin(), extensions.end(), std::greater_equal<>()) ==
                    extensions.end())
            << "extensions in ascending byte order, each once";
        for (const std::string_view extension : extensions)
            EXPECT_TRUE(knownExtensions.contains(extension)) << extension;

        for (const BcChecksumType checksum : traits.defaultChecksums)
            EXPECT_NE(std::find(traits.supportedChecksums.begin(), traits.supportedChecksums.end(), checksum),
                      traits.supportedChecksums.end());

        const BcSymbolCountRange& supported = traits.supportedSymbolCounts;
        const BcSymbolCountRange& defaults = traits.defaultSymbolCounts;
        EXPECT_EQ(supported.isEmpty(), defaults.isEmpty());
        // An empty range has no bounds to compare, and a step of zero would make the remainder
        // below undefined.
        if (supported.isEmpty())
            continue;
        EXPECT_LE(supported.minimum, defaults.minimum);
        EXPECT_LE(defaults.maximum, supported.maximum);
        EXPECT_LE(defaults.minimum, defaults.maximum);
        EXPECT_EQ(defaults.step, supported.step);
        // The default range has to start on the supported grid: with a minimum of 6 and a step of
        // 2, a default minimum of 8 would pass and 7 would not.
        EXPECT_EQ((defaults.minimum - supported.minimum) % supported.step, 0);
    }
}

} // namespace
