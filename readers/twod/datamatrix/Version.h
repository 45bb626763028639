#pragma once

#include <vector>

namespace zxing::datamatrix {

struct ECB {
    int count;
    int dataCodewords;
};

struct ECBlocks {
    int ecCodewords;
    std::vector<ECB> ecBlocks;
};

// One ECC 200 symbol size. Entries live in two static tables for the life of the
// process and are handed out as plain pointers.
class Version {
public:
    Version(int versionNumber, int symbolSizeRows, int symbolSizeColumns, int dataRegionSizeRows,
            int dataRegionSizeColumns, ECBlocks ecBlocks);

    int getVersionNumber() const { return versionNumber_; }
    int getSymbolSizeRows() const { return symbolSizeRows_; }
    int getSymbolSizeColumns() const { return symbolSizeColumns_; }
    int getDataRegionSizeRows() const { return dataRegionSizeRows_; }
    int getDataRegionSizeColumns() const { return dataRegionSizeColumns_; }
    int getTotalCodewords() const { return totalCodewords_; }
    const ECBlocks& getECBlocks() const { return ecBlocks_; }

    // Null for odd sizes and sizes of no entry; rectangular sizes only with fewer
    // rows than columns.
    static const Version* getVersionForDimensions(int rows, int columns);
    static bool isSymbolDimension(int n);

    // The 30 sizes of the ECC 200 standard, in order.
    static const std::vector<Version>& standardVersions();
    // Further rectangular sizes, numbered on from 31.
    static const std::vector<Version>& rectangularExtensionVersions();

private:
    int versionNumber_;
    int symbolSizeRows_;
    int symbolSizeColumns_;
    int dataRegionSizeRows_;
    int dataRegionSizeColumns_;
    ECBlocks ecBlocks_;
    int totalCodewords_;
};

} // namespace zxing::datamatrix
