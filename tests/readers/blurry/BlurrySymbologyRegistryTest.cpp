/*
 * Checks which symbology objects the registry offers for blurry decoding. A manager is filled with
 * enabled symbologies, opt-outs and MSI Plessey checksums, a registry is built from it, and the
 * geometry bits of the active list are compared with an ordered expectation. The manager is filled
 * before the registry is constructed, or before updateActiveSymbologies() is called on an existing
 * one. A last test covers the text form of a match and the defaults of a scanline's metadata.
 */
#include "readers/blurry/BcBlurrySymbologyRegistry.h"
#include "readers/blurry/BlurryScanlineMetaData.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcChecksumType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using enum BcSymbology;

struct RegistryCase {
    const char* name;
    std::vector<BcSymbology> enabled;
    std::vector<BcSymbology> optedOut;
    std::vector<int32_t> msiChecksums;
    std::vector<uint32_t> active;  // geometry bits, in order
};

TEST(BlurrySymbologyRegistry, ActiveSymbologiesFollowTheSettings) {
    constexpr auto mod10 = static_cast<int32_t>(BcChecksumType::mod10);
    constexpr auto mod11 = static_cast<int32_t>(BcChecksumType::mod11);
    // The active order belongs to the registry and not to the order of enabling: Code 128, Code 39
    // and EAN-8 go in, and 0x2, 0x20, 0x10 come out.
    const RegistryCase cases[] = {
        {"nothing enabled", {}, {}, {}, {}},
        {"UPC-A alone reads through EAN-13", {upca}, {}, {}, {0x1}},
        {"UPC-A opted out", {upca}, {upca}, {}, {}},
        // EAN-13 decides for both; UPC-A's opt-out alone does not remove the shared object.
        {"EAN-13 and UPC-A", {ean13, upca}, {upca}, {}, {0x1}},
        {"Code 39 before Code 128", {code128, code39, ean8}, {}, {}, {0x2, 0x20, 0x10}},
        {"EAN-8 opted out", {ean8, upce}, {ean8}, {}, {0x8}},
        {"MSI Plessey without a checksum", {msiPlessey, itf}, {}, {}, {0x80}},
        {"MSI Plessey with checksums comes last", {msiPlessey, itf, code93}, {}, {mod11, mod10}, {0x40, 0x80, 0x800}},
        {"QR Code has no object", {qr, ean13}, {}, {}, {0x1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcActiveSymbologyManager manager;
        for (const auto symbology : c.enabled)
            manager.setSymbologyEnabled(symbology, true);
        for (const auto symbology : c.optedOut)
            manager.symbologySettings().at(symbologyBit(symbology))->setExtensionEnabled("no_blurry_decoding", true);
        manager.symbologySettings().at(0x800)->checksums().assign(c.msiChecksums);

        const BcBlurrySymbologyRegistry registry(manager);
        std::vector<uint32_t> active;
        for (const auto* symbology : registry.activeSymbologies())
            active.push_back(symbology->getSymbology());
        EXPECT_EQ(active, c.active);
        // The lookup by bit must succeed for each of these geometries even when the case enabled
        // none of them. UPC-A's bit 0x4 finds nothing, because the object at 0x1 serves it.
        for (const uint32_t bit : {0x1u, 0x2u, 0x8u, 0x10u, 0x20u, 0x40u, 0x80u, 0x800u})
            ASSERT_TRUE(registry.symbology(bit)) << bit;
        EXPECT_FALSE(registry.symbology(0x4));
    }
}

TEST(BlurrySymbologyRegistry, UpdateFollowsLaterChanges) {
    BcActiveSymbologyManager manager;
    BcBlurrySymbologyRegistry registry(manager);
    EXPECT_TRUE(registry.activeSymbologies().empty());
    manager.setSymbologyEnabled(code128, true);
    registry.updateActiveSymbologies();
    ASSERT_EQ(registry.activeSymbologies().size(), 1u);
    // Compares pointers: the active list must hand out the very object that the lookup returns.
    EXPECT_EQ(registry.activeSymbologies()[0], registry.symbology(0x10));
}

TEST(BlurrySymbolMatch, DiagnosticText) {
    // Each field of an unfilled match prints as -1, and the text puts idx last.
    EXPECT_EQ(BcBlurrySymbolMatch().toString(), "{cnf: -1, off: -1, dist: -1, idx: -1}");
    BcBlurrySymbolMatch match;
    match.idx = 2;
    match.cnf = 17;
    match.off = -3;
    match.dist = 5;
    EXPECT_EQ(match.toString(), "{cnf: 17, off: -3, dist: 5, idx: 2}");
    const BlurryScanlineMetaData line;
    EXPECT_EQ(line.blurryIndex, -1);
    EXPECT_TRUE(line.symbolMatches.empty());
}

}  // namespace
