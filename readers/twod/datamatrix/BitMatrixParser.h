#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/datamatrix/Version.h"

namespace zxing::datamatrix {

// Reads the codewords of a sampled symbol (bit set = dark) in the placement order of
// ECC 200, from its data regions joined without finder and timing modules.
class BitMatrixParser : public Counted {
public:
    // The symbol's size must be one of the version tables'; see parsedVersion().
    explicit BitMatrixParser(const BitMatrix& bits);

    // Null when the matrix's size is in neither table.
    const Version* parsedVersion() const { return parsedVersion_; }
    const Version* readVersion(const BitMatrix& bits) const;
    // Empty when the walk did not place exactly the version's codeword count.
    ArrayRef<char> readCodewords();

    Ref<BitMatrix> extractDataRegion(const BitMatrix& bits) const;
    bool readModule(int row, int column, int numRows, int numColumns);
    int readUtah(int row, int column, int numRows, int numColumns);
    int readCorner1(int numRows, int numColumns);
    int readCorner2(int numRows, int numColumns);
    int readCorner3(int numRows, int numColumns);
    int readCorner4(int numRows, int numColumns);

private:
    struct Module {
        int row;
        int column;
    };
    int readModules(const Module (&modules)[8], int numRows, int numColumns);

    Ref<BitMatrix> bitMatrix_;
    const Version* parsedVersion_ = nullptr;
    Ref<BitMatrix> readBitMatrix_;
};

} // namespace zxing::datamatrix
