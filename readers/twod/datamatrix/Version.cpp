/*
 * Lists the Data Matrix symbol sizes with their data regions and error-correction blocks, and
 * finds an entry by its dimensions. Both tables are built on first use, and the two lookups scan
 * them in turn, standard sizes first. The constructor works out the codeword total from the
 * blocks, so no row has to state it. Lookups return addresses inside the tables' vectors, so
 * neither table may change once built.
 */
#include "readers/twod/datamatrix/Version.h"

namespace zxing::datamatrix {

Version::Version(int versionNumber, int symbolSizeRows, int symbolSizeColumns, int dataRegionSizeRows,
                 int dataRegionSizeColumns, ECBlocks ecBlocks)
    : versionNumber_(versionNumber), symbolSizeRows_(symbolSizeRows), symbolSizeColumns_(symbolSizeColumns),
      dataRegionSizeRows_(dataRegionSizeRows), dataRegionSizeColumns_(dataRegionSizeColumns),
      ecBlocks_(std::move(ecBlocks)), totalCodewords_(0) {
    // Reads the member because the parameter has been moved from. ecCodewords is a figure per
    // block, so it counts once for each block: version 24 gives 8 * (62 + 156) + 2 * (62 + 155) =
    // 2178.
    for (const ECB& block : ecBlocks_.ecBlocks)
        totalCodewords_ += block.count * (ecBlocks_.ecCodewords + block.dataCodewords);
}

const std::vector<Version>& Version::standardVersions() {
    // The vector is never freed, so pointers into it stay valid even while other static objects
    // are destroyed at exit. A row reads: number, rows, columns, region rows, region columns, then
    // error codewords per block and pairs of block count and data codewords per block. Region
    // sizes leave out the two border modules on each axis: 32 = 2 * (14 + 2).
    static const std::vector<Version>& versions = *new std::vector<Version>{
        {1, 10, 10, 8, 8, {5, {{1, 3}}}},
        {2, 12, 12, 10, 10, {7, {{1, 5}}}},
        {3, 14, 14, 12, 12, {10, {{1, 8}}}},
        {4, 16, 16, 14, 14, {12, {{1, 12}}}},
        {5, 18, 18, 16, 16, {14, {{1, 18}}}},
        {6, 20, 20, 18, 18, {18, {{1, 22}}}},
        {7, 22, 22, 20, 20, {20, {{1, 30}}}},
        {8, 24, 24, 22, 22, {24, {{1, 36}}}},
        {9, 26, 26, 24, 24, {28, {{1, 44}}}},
        {10, 32, 32, 14, 14, {36, {{1, 62}}}},
        {11, 36, 36, 16, 16, {42, {{1, 86}}}},
        {12, 40, 40, 18, 18, {48, {{1, 114}}}},
        {13, 44, 44, 20, 20, {56, {{1, 144}}}},
        {14, 48, 48, 22, 22, {68, {{1, 174}}}},
        {15, 52, 52, 24, 24, {42, {{2, 102}}}},
        {16, 64, 64, 14, 14, {56, {{2, 140}}}},
        {17, 72, 72, 16, 16, {36, {{4, 92}}}},
        {18, 80, 80, 18, 18, {48, {{4, 114}}}},
        {19, 88, 88, 20, 20, {56, {{4, 144}}}},
        {20, 96, 96, 22, 22, {68, {{4, 174}}}},
        {21, 104, 104, 24, 24, {56, {{6, 136}}}},
        {22, 120, 120, 18, 18, {68, {{6, 175}}}},
        {23, 132, 132, 20, 20, {62, {{8, 163}}}},
        {24, 144, 144, 22, 22, {62, {{8, 156}, {2, 155}}}},
        {25, 8, 18, 6, 16, {7, {{1, 5}}}},
        {26, 8, 32, 6, 14, {11, {{1, 10}}}},
        {27, 12, 26, 10, 24, {14, {{1, 16}}}},
        {28, 12, 36, 10, 16, {18, {{1, 22}}}},
        {29, 16, 36, 14, 16, {24, {{1, 32}}}},
        {30, 16, 48, 14, 22, {28, {{1, 49}}}},
    };
    return versions;
}

const std::vector<Version>& Version::rectangularExtensionVersions() {
    static const std::vector<Version>& versions = *new std::vector<Version>{
        {31, 8, 48, 6, 22, {15, {{1, 18}}}},
        {32, 8, 64, 6, 14, {18, {{1, 24}}}},
        {33, 12, 64, 10, 14, {27, {{1, 43}}}},
        {34, 16, 64, 14, 14, {36, {{1, 62}}}},
        {35, 24, 32, 22, 14, {28, {{1, 49}}}},
        {36, 24, 36, 22, 16, {33, {{1, 55}}}},
        {37, 24, 48, 22, 22, {41, {{1, 80}}}},
        {38, 24, 64, 22, 14, {46, {{1, 108}}}},
        {39, 26, 32, 24, 14, {32, {{1, 52}}}},
        {40, 26, 40, 24, 18, {38, {{1, 70}}}},
        {41, 26, 48, 24, 22, {42, {{1, 90}}}},
        {42, 26, 64, 24, 14, {50, {{1, 118}}}},
        // The rest of the published rectangular-extension set, so that every size of
        // it is read.
        {43, 8, 80, 6, 18, {22, {{1, 32}}}},
        {44, 8, 96, 6, 22, {28, {{1, 38}}}},
        {45, 8, 120, 6, 18, {32, {{1, 49}}}},
        {46, 8, 144, 6, 22, {36, {{1, 63}}}},
        {47, 12, 88, 10, 20, {36, {{1, 64}}}},
        {48, 20, 36, 18, 16, {28, {{1, 44}}}},
        {49, 20, 44, 18, 20, {34, {{1, 56}}}},
        {50, 20, 64, 18, 14, {42, {{1, 84}}}},
        {51, 22, 48, 20, 22, {38, {{1, 72}}}},
    };
    return versions;
}

const Version* Version::getVersionForDimensions(int rows, int columns) {
    // Every size in both tables is even, so an odd one is refused without a scan.
    if ((rows & 1) != 0 || (columns & 1) != 0)
        return nullptr;
    for (const auto* table : {&standardVersions(), &rectangularExtensionVersions()})
        for (const Version& version : *table)
            if (version.symbolSizeRows_ == rows && version.symbolSizeColumns_ == columns)
                return &version;
    return nullptr;
}

// Tests one side alone, so two sides that pass need not form a symbol: 10 and 12 both pass, yet 10
// x 12 has no entry.
bool Version::isSymbolDimension(int n) {
    for (const auto* table : {&standardVersions(), &rectangularExtensionVersions()})
        for (const Version& version : *table)
            if (version.symbolSizeRows_ == n || version.symbolSizeColumns_ == n)
                return true;
    return false;
}

} // namespace zxing::datamatrix
