/*
 * Turns a sampled symbol into its codewords in two phases. The constructor finds the version from
 * the symbol's size and joins the data regions into one mapping matrix without their borders. The
 * codeword walk then sweeps that matrix diagonally, reading eight modules at a time and marking
 * each in a second matrix of equal size, which is how it knows what a shape has already taken.
 * Since those marks stay set, a parser is good for one walk.
 */
#include "readers/twod/datamatrix/BitMatrixParser.h"

namespace zxing::datamatrix {

BitMatrixParser::BitMatrixParser(const BitMatrix& bits)
    : parsedVersion_(Version::getVersionForDimensions(bits.getHeight(), bits.getWidth())) {
    if (!parsedVersion_)
        return;
    bitMatrix_ = extractDataRegion(bits);
    // Clearing the version makes a failed extraction look like an unknown size, so the codeword
    // walk has a single condition to test before it uses the matrices.
    if (bitMatrix_.empty()) {
        parsedVersion_ = nullptr;
        return;
    }
    readBitMatrix_ = Ref<BitMatrix>(new BitMatrix(bitMatrix_->getWidth(), bitMatrix_->getHeight()));
}

const Version* BitMatrixParser::readVersion(const BitMatrix& bits) const {
    if (parsedVersion_)
        return parsedVersion_;
    return Version::getVersionForDimensions(bits.getHeight(), bits.getWidth());
}

// Needs a version to be set, as it takes the layout from there. A matrix of another size than the
// version's gives an empty reference.
Ref<BitMatrix> BitMatrixParser::extractDataRegion(const BitMatrix& bits) const {
    const int symbolRows = parsedVersion_->getSymbolSizeRows();
    const int symbolColumns = parsedVersion_->getSymbolSizeColumns();
    if (bits.getHeight() != symbolRows || bits.getWidth() != symbolColumns)
        return {};
    const int regionRows = parsedVersion_->getDataRegionSizeRows();
    const int regionColumns = parsedVersion_->getDataRegionSizeColumns();
    // The division drops the two border modules each region adds: 32 rows with regions of 14 give
    // 2. Region 1 then starts at source row 1 * 16 + 1 = 17 and lands at row 14 of the mapping
    // matrix.
    const int regionsDown = symbolRows / regionRows;
    const int regionsAcross = symbolColumns / regionColumns;
    Ref<BitMatrix> mapping(new BitMatrix(regionsAcross * regionColumns, regionsDown * regionRows));
    for (int i = 0; i < regionsDown; ++i)
        for (int j = 0; j < regionsAcross; ++j)
            for (int y = 0; y < regionRows; ++y)
                for (int x = 0; x < regionColumns; ++x)
                    if (bits.get(j * (regionColumns + 2) + 1 + x, i * (regionRows + 2) + 1 + y))
                        mapping->set(j * regionColumns + x, i * regionRows + y);
    return mapping;
}

ArrayRef<char> BitMatrixParser::readCodewords() {
    if (!parsedVersion_)
        return {};
    const int total = parsedVersion_->getTotalCodewords();
    ArrayRef<char> result(total);
    const int numRows = bitMatrix_->getHeight();
    const int numColumns = bitMatrix_->getWidth();
    int count = 0;
    int row = 4;
    int column = 0;
    bool corner1 = false, corner2 = false, corner3 = false, corner4 = false;
    // A damaged or foreign matrix must never write past the codeword array.
    auto put = [&](int codeword) {
        // The count goes on past the end of the array, so that a surplus shows in the final
        // comparison as well as a shortage.
        if (count < total)
            result[count] = char(codeword);
        ++count;
    };
    // An 8 x 8 mapping matrix takes 8 codewords: 3 on the first way up from row 4, column 0, then
    // 4 on the way down and 1 on the next way up. The corner cases come first because their shapes
    // replace the usual one at those positions, and each flag lets its corner be read once.
    do {
        if (row == numRows && column == 0 && !corner1) {
            put(readCorner1(numRows, numColumns));
            row -= 2;
            column += 2;
            corner1 = true;
        } else if (row == numRows - 2 && column == 0 && (numColumns & 3) != 0 && !corner2) {
            put(readCorner2(numRows, numColumns));
            row -= 2;
            column += 2;
            corner2 = true;
        } else if (row == numRows + 4 && column == 2 && (numColumns & 7) == 0 && !corner3) {
            put(readCorner3(numRows, numColumns));
            row -= 2;
            column += 2;
            corner3 = true;
        } else if (row == numRows - 2 && column == 0 && (numColumns & 7) == 4 && !corner4) {
            put(readCorner4(numRows, numColumns));
            row -= 2;
            column += 2;
            corner4 = true;
        } else {
            do {
                if (row < numRows && column >= 0 && !readBitMatrix_->get(column, row))
                    put(readUtah(row, column, numRows, numColumns));
                row -= 2;
                column += 2;
            } while (row >= 0 && column < numColumns);
            // Both sweeps overshoot the matrix before they stop; these offsets, and those after
            // the downward sweep, move to the start of the neighbouring diagonal.
            row += 1;
            column += 3;
            do {
                if (row >= 0 && column < numColumns && !readBitMatrix_->get(column, row))
                    put(readUtah(row, column, numRows, numColumns));
                row += 2;
                column -= 2;
            } while (row < numRows && column >= 0);
            row += 3;
            column += 1;
        }
    } while (row < numRows || column < numColumns);
    if (count != total)
        return {};
    return result;
}

bool BitMatrixParser::readModule(int row, int column, int numRows, int numColumns) {
    // A module above the top edge wraps to the bottom with a sideways shift that depends on the
    // height: with 10 rows, row -1, column 5 becomes row 9, column 3. The column test must follow,
    // since this shift can make the column negative.
    if (row < 0) {
        row += numRows;
        column += 4 - ((numRows + 4) & 7);
    }
    if (column < 0) {
        column += numColumns;
        row += 4 - ((numColumns + 4) & 7);
    }
    // The shift for a negative column adds up to 4 rows, which can pass the bottom edge.
    if (row >= numRows)
        row -= numRows;
    readBitMatrix_->set(column, row);
    return bitMatrix_->get(column, row);
}

int BitMatrixParser::readModules(const Module (&modules)[8], int numRows, int numColumns) {
    int codeword = 0;
    // The first module listed ends up as the highest bit, so the order of the tables below is part
    // of the decoding.
    for (const Module& module : modules)
        codeword = (codeword << 1) | (readModule(module.row, module.column, numRows, numColumns) ? 1 : 0);
    return codeword;
}

// The given position is the shape's bottom right module and its lowest bit. It is also the one
// module the walk checks for an earlier reading.
int BitMatrixParser::readUtah(int row, int column, int numRows, int numColumns) {
    const Module modules[8] = {{row - 2, column - 2}, {row - 2, column - 1}, {row - 1, column - 2},
                               {row - 1, column - 1}, {row - 1, column},     {row, column - 2},
                               {row, column - 1},     {row, column}};
    return readModules(modules, numRows, numColumns);
}

int BitMatrixParser::readCorner1(int nr, int nc) {
    const Module modules[8] = {{nr - 1, 0}, {nr - 1, 1}, {nr - 1, 2}, {0, nc - 2},
                               {0, nc - 1}, {1, nc - 1}, {2, nc - 1}, {3, nc - 1}};
    return readModules(modules, nr, nc);
}

int BitMatrixParser::readCorner2(int nr, int nc) {
    const Module modules[8] = {{nr - 3, 0},     {nr - 2, 0},     {nr - 1, 0}, {0, nc - 4},
                               {0, nc - 3}, {0, nc - 2}, {0, nc - 1}, {1, nc - 1}};
    return readModules(modules, nr, nc);
}

int BitMatrixParser::readCorner3(int nr, int nc) {
    const Module modules[8] = {{nr - 1, 0},     {nr - 1, nc - 1}, {0, nc - 3},     {0, nc - 2},
                               {0, nc - 1}, {1, nc - 3},      {1, nc - 2}, {1, nc - 1}};
    return readModules(modules, nr, nc);
}

int BitMatrixParser::readCorner4(int nr, int nc) {
    const Module modules[8] = {{nr - 3, 0},     {nr - 2, 0},     {nr - 1, 0}, {0, nc - 2},
                               {0, nc - 1}, {1, nc - 1}, {2, nc - 1}, {3, nc - 1}};
    return readModules(modules, nr, nc);
}

} // namespace zxing::datamatrix
