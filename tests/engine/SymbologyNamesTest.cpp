/*
 * Checks the mapping between symbology bits, identifiers, display names and accepted aliases
 * against a table written out by hand. One test walks the table in both directions, from bit to
 * names and from each accepted spelling back to the bit. The others compare the table's order with
 * kAllSymbologies and probe spellings and values that must not match. Lookups by text go through
 * parse, which reduces the result to an integer, so unrecognised text shows up as 0.
 */
#include "engine/BcSymbology.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// The aliases leave out the identifier itself; the first test appends it before parsing.
struct Row {
    uint32_t value;
    const char* identifier;
    const char* displayName;
    std::vector<std::string> aliases;
};

// Rows stand in ascending bit order, each value twice the one before, because a test below
// compares them index by index with kAllSymbologies.
const std::vector<Row> kVocabulary = {
    {0x1, "ean13", "EAN-13", {"ean-13"}},
    {0x2, "ean8", "EAN-8", {}},
    {0x4, "upca", "UPC-A", {"upc12", "upc-a"}},
    {0x8, "upce", "UPC-E", {"upc-e"}},
    {0x10, "code128", "Code 128", {"gs1-code128", "gs1-128", "code-128"}},
    {0x20, "code39", "Code 39", {"code-39"}},
    {0x40, "code93", "Code 93", {"code-93"}},
    {0x80, "itf", "Interleaved Two of Five", {"interleaved-2-of-5", "interleaved-two-of-five"}},
    {0x100, "qr", "QR", {}},
    {0x200, "data-matrix", "Data Matrix", {"data_matrix", "dm", "datamatrix"}},
    {0x400, "pdf417", "PDF417", {}},
    {0x800, "msi-plessey", "MSI Plessey", {"msi"}},
    {0x1000, "databar", "GS1 DataBar 14", {"databar-14", "databar14", "gs1-databar"}},
    {0x2000, "databar-expanded", "GS1 DataBar Expanded", {"gs1-databar-expanded"}},
    {0x4000, "databar-limited", "GS1 DataBar Limited", {"gs1-databar-limited"}},
    {0x8000, "codabar", "Codabar", {}},
    {0x10000, "aztec", "Aztec", {}},
    {0x20000, "five-digit-add-on", "Five-Digit Add-On", {"ean5", "ean-upc5", "upc5"}},
    {0x40000, "two-digit-add-on", "Two-Digit Add-On", {"ean2", "ean-upc2", "upc2"}},
    {0x80000, "maxicode", "MaxiCode", {"maxi-code"}},
    {0x100000, "code11", "Code 11", {"code-11"}},
    {0x200000, "code25", "Code 25", {"code-25"}},
    {0x400000, "micropdf417", "MicroPDF417", {"micro_pdf417"}},
    {0x800000, "rm4scc", "RM4SCC", {}},
    {0x1000000, "kix", "KIX", {}},
    {0x2000000, "dotcode", "DotCode", {}},
    {0x4000000, "microqr", "Micro QR", {"micro_qr", "micro-qr"}},
};

std::string upperCase(std::string text) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char above 0x7F can have.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

uint32_t parse(const std::string& text) { return symbologyBit(symbologyFromString(text)); }

TEST(SymbologyNames, EveryIdentifierAndAliasNamesItsSymbology) {
    std::set<std::string> names;
    for (const Row& row : kVocabulary) {
        SCOPED_TRACE(row.identifier);
        const auto symbology = static_cast<BcSymbology>(row.value);
        EXPECT_STREQ(symbologyToIdentifier(symbology), row.identifier);
        EXPECT_STREQ(symbologyNames(symbology).identifier, row.identifier);
        EXPECT_STREQ(symbologyNames(symbology).displayName, row.displayName);
        std::vector<std::string> accepted = row.aliases;
        accepted.push_back(row.identifier);
        for (const std::string& name : accepted) {
            EXPECT_EQ(parse(name), row.value) << name;
            EXPECT_EQ(parse(upperCase(name)), row.value) << name;
            // The insertion fails when two rows share a spelling, which would make the text
            // ambiguous.
            EXPECT_TRUE(names.insert(name).second) << name << " accepted twice";
        }
    }
    // 27 identifiers and 32 aliases; a new row or alias has to raise this total too.
    EXPECT_EQ(names.size(), 59u);
}

TEST(SymbologyNames, AllSymbologiesAreTheTwentySevenBitsInOrder) {
    // Must stop the test on a mismatch, since the loop indexes kAllSymbologies up to the size of
    // the table.
    ASSERT_EQ(kAllSymbologies.size(), kVocabulary.size());
    for (size_t i = 0; i < kVocabulary.size(); ++i)
        EXPECT_EQ(symbologyBit(kAllSymbologies[i]), kVocabulary[i].value);
    std::set<std::string> displayNames;
    for (const Row& row : kVocabulary)
        EXPECT_TRUE(displayNames.insert(row.displayName).second) << row.displayName;
}

// Hyphen and underscore are not interchangeable: "ean_13" gives 0 although "ean-13" is accepted,
// while "DATA_MATRIX" matches only because data_matrix is listed as an alias. "ean" and "ean133"
// rule out prefix matches in either direction.
TEST(SymbologyNames, ParsingComparesWholeNamesIgnoringOnlyAsciiCase) {
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"EAN-13", 0x1},   {"Ean-13", 0x1},         {"EAN13", 0x1},      {"DATA_MATRIX", 0x200},
        {"GS1-128", 0x10}, {"MSI-PLESSEY", 0x800},  {"MICRO-QR", 0x4000000}, {"databar", 0x1000},
        {" ean13", 0},     {"ean13 ", 0},           {"ean_13", 0},       {"Micro QR", 0},
        {"", 0},           {"ean", 0},              {"ean133", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text), c.value) << '"' << c.text << '"';
    // Bytes beyond ASCII are never folded onto letters.
    EXPECT_EQ(parse("\xC4" "ZTEC"), 0u);
    // The explicit length of 3 keeps the NUL inside the string, so a comparison that stopped at
    // the terminator would take this for "qr" and fail here.
    EXPECT_EQ(parse(std::string("qr\0", 3)), 0u);
}

TEST(SymbologyNames, DisplayNamesParseOnlyWhereTheyEqualAnAcceptedName) {
    // Display names with a blank never match.
    const std::set<std::string> recognised = {"EAN-13",   "UPC-A",       "UPC-E",  "QR",  "PDF417", "Codabar",
                                              "Aztec",    "MaxiCode",    "RM4SCC", "KIX", "DotCode",
                                              "MicroPDF417"};
    // EAN-8 is the one display name without a blank that still gives 0: its row has no "ean-8"
    // alias, unlike EAN-13.
    for (const Row& row : kVocabulary)
        EXPECT_EQ(parse(row.displayName), recognised.contains(row.displayName) ? row.value : 0u) << row.displayName;
}

TEST(SymbologyNames, ValuesOutsideTheVocabularyAreUnknown) {
    EXPECT_STREQ(symbologyToIdentifier(BcSymbology::none), "unknown");
    // 0x3 joins the bits of ean13 and ean8, and 0x8000000 is the next bit above microqr, so
    // neither is a single known symbology.
    EXPECT_STREQ(symbologyToIdentifier(static_cast<BcSymbology>(0x3)), "unknown");
    EXPECT_STREQ(symbologyToIdentifier(static_cast<BcSymbology>(0x8000000)), "unknown");
    EXPECT_STREQ(symbologyNames(BcSymbology::none).displayName, "Invalid symbology.");
}

} // namespace
