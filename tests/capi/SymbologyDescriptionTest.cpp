/*
 * Compares the description record of each supported symbology with a table of expected rows. A
 * lookup fills a record supplied by the caller, whose strings and extension array the caller then
 * owns and gives back with the matching free function. Values that do not name exactly one known
 * symbology are refused and leave the record untouched.
 */
#include "korvane/kv_symbology_description.h"

#include "capi/KvHandles.h"
#include "capi/KvStringArrayImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected row. The symbology is written as its raw public bit, so a changed constant in the
// header would be noticed too.
struct Expected {
    KvSymbology symbology;
    const char* identifier;
    const char* name;
    int32_t invertible;
    // Minimum, maximum and step: {4, 48, 2} stands for 4, 6, 8 and so on up to 48. Rows with three
    // zeros have no range of counts.
    KvStepwiseRange16 counts;
    // Compared as a whole vector, so the order counts; the names in each row are sorted
    // alphabetically.
    std::vector<std::string> extensions;
};

const std::vector<Expected>& table() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<Expected> rows = {
        {0x1, "ean13", "EAN-13", 1, {12, 12, 1}, {"relaxed_sharp_quiet_zone_check"}},
        {0x4, "upca", "UPC-A", 1, {12, 12, 1},
         {"no_blurry_decoding", "relaxed_sharp_quiet_zone_check", "remove_leading_zero"}},
        {0x2, "ean8", "EAN-8", 1, {8, 8, 1}, {"no_blurry_decoding", "relaxed_sharp_quiet_zone_check"}},
        {0x8, "upce", "UPC-E", 1, {6, 6, 1}, {"no_blurry_decoding", "remove_leading_upca_zero", "return_as_upca"}},
        {0x10000, "two-digit-add-on", "Two-Digit Add-On", 1, {2, 5, 1}, {}},
        {0x20000, "five-digit-add-on", "Five-Digit Add-On", 1, {2, 5, 1}, {}},
        {0x10, "code128", "Code 128", 1, {4, 50, 1},
         {"debug_control_characters", "no_blurry_decoding", "relaxed_sharp_quiet_zone_check", "strip_leading_fnc1"}},
        {0x20, "code39", "Code 39", 0, {3, 40, 1}, {"full_ascii", "no_blurry_decoding", "relaxed_sharp_quiet_zone_check"}},
        {0x40, "code93", "Code 93", 0, {5, 40, 1}, {"no_blurry_decoding"}},
        {0x80, "itf", "Interleaved Two of Five", 0, {4, 48, 2}, {"no_blurry_decoding"}},
        {0x800, "msi-plessey", "MSI Plessey", 0, {3, 32, 1}, {"no_blurry_decoding"}},
        {0x4000, "codabar", "Codabar", 0, {5, 34, 1}, {}},
        {0x80000, "code11", "Code 11", 0, {5, 34, 1}, {}},
        {0x200000, "code25", "Code 25", 0, {3, 32, 1}, {}},
        {0x1000, "databar", "GS1 DataBar 14", 0, {2, 2, 1}, {}},
        {0x2000, "databar-expanded", "GS1 DataBar Expanded", 0, {1, 11, 1}, {}},
        {0x100000, "databar-limited", "GS1 DataBar Limited", 0, {1, 1, 1}, {}},
        {0x800000, "rm4scc", "RM4SCC", 0, {4, 50, 1}, {}},
        {0x1000000, "kix", "KIX", 0, {4, 50, 1}, {}},
        {0x100, "qr", "QR", 1, {0, 0, 0}, {}},
        {0x4000000, "microqr", "Micro QR", 1, {0, 0, 0}, {}},
        {0x200, "data-matrix", "Data Matrix", 1, {0, 0, 0},
         {"debug_control_characters", "direct_part_marking_mode", "mirrored", "strip_leading_fnc1"}},
        {0x2000000, "dotcode", "DotCode", 1, {0, 0, 0}, {}},
        {0x8000, "aztec", "Aztec", 0, {0, 0, 0}, {"mirrored"}},
        {0x40000, "maxicode", "MaxiCode", 0, {0, 0, 0}, {"mirrored"}},
        {0x400, "pdf417", "PDF417", 0, {0, 0, 0}, {}},
        {0x400000, "micropdf417", "MicroPDF417", 0, {0, 0, 0}, {}},
    };
    return rows;
}

// Copies the names, so the result stays usable after the description has been freed. The array is
// only read and remains the property of the description.
std::vector<std::string> stringsOf(const KvOpaqueStringArray* array) {
    std::vector<std::string> strings;
    for (uint32_t i = 0; i < kv_string_array_get_size(array); ++i)
        strings.emplace_back(kv_string_array_get_item_at(array, i));
    return strings;
}

}  // namespace

TEST(SymbologyDescription, EverySymbologyHasItsRecord) {
    // Guards against a row lost while editing the table, which the loop below could not notice.
    ASSERT_EQ(table().size(), 27u);
    for (const Expected& e : table()) {
        KvSymbologyDescription description{};
        // Stops at the first failed lookup, because the checks that follow would read fields that
        // were never filled.
        ASSERT_EQ(kv_symbology_description_get(e.symbology, &description), 1) << e.identifier;
        EXPECT_STREQ(description.identifier, e.identifier);
        EXPECT_STREQ(description.readable_name, e.name);
        EXPECT_EQ(description.is_available, 1);
        EXPECT_EQ(description.color_invertible, e.invertible) << e.identifier;
        EXPECT_EQ(description.active_symbol_count_range.minimum, e.counts.minimum) << e.identifier;
        EXPECT_EQ(description.active_symbol_count_range.maximum, e.counts.maximum) << e.identifier;
        EXPECT_EQ(description.active_symbol_count_range.step, e.counts.step) << e.identifier;
        // A symbology without extensions still gets an array, an empty one, so callers can walk it
        // without a null check. The assertion also protects the two reads below.
        ASSERT_NE(description.supported_extensions, nullptr);
        EXPECT_EQ(stringsOf(description.supported_extensions), e.extensions) << e.identifier;
        // A count of 1 means the record holds the sole reference, so freeing the record destroys
        // the array.
        EXPECT_EQ(kvObject(description.supported_extensions)->referenceCount(), 1);
        // Freeing also sets the pointers to null. The second call below therefore finds nothing
        // left to release.
        kv_symbology_description_free(&description);
        EXPECT_EQ(description.identifier, nullptr);
        EXPECT_EQ(description.readable_name, nullptr);
        EXPECT_EQ(description.supported_extensions, nullptr);
        kv_symbology_description_free(&description);
    }
}

TEST(SymbologyDescription, ValuesThatAreNotOneSymbologyLeaveTheRecordAlone) {
    KvSymbologyDescription description{};
    // 7 is a marker that a lookup would not write, as availability reads 1 in the records above.
    // Finding it afterwards shows that the record was not even cleared.
    description.is_available = 7;
    // 0 has no bit and 0x3 joins EAN-13 and UPC-A's neighbour EAN-8. The last two are single bits
    // that belong to no row of the table.
    for (const KvSymbology value : {0u, 0x3u, 0x8000000u, 0x80000000u})
        EXPECT_EQ(kv_symbology_description_get(value, &description), 0) << value;
    EXPECT_EQ(description.is_available, 7);
    EXPECT_EQ(description.identifier, nullptr);
    // A valid symbology with nowhere to write gives 0, and freeing null is allowed.
    EXPECT_EQ(kv_symbology_description_get(KV_SYMBOLOGY_QR, nullptr), 0);
    kv_symbology_description_free(nullptr);
}
