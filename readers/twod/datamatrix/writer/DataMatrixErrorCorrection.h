#pragma once

#include "readers/twod/datamatrix/writer/DataMatrixSymbolSize.h"

#include <cstdint>
#include <vector>

namespace zxing::datamatrix {

// The generator polynomials of the Reed-Solomon code over GF(256)/0x12D, one per error-codeword count a
// symbol uses (5, 7, 10, ..., 68 ascending): the product of (x - 2^i) for i = 1..n, constant term first,
// the leading 1 left out.
const std::vector<std::vector<uint8_t>>& dataMatrixGeneratorPolynomials();

// Computes one block's error codewords: the block's data codewords lie at block, block + stride, ...
// (dataCount of them); its errorCount error codewords go to firstErrorPosition, + stride, ...
// False when no generator polynomial is that long.
bool computeDataMatrixEccBlock(std::vector<uint8_t>& codewords, int block, int dataCount,
                               int firstErrorPosition, int errorCount, int stride);

// Appends the interleaved error codewords of the symbol to its data codewords: codeword i of the whole
// stream belongs to block i mod blocks. Sets failed when the data count is not the symbol's capacity or a
// block cannot be computed.
void appendDataMatrixErrorCorrection(std::vector<uint8_t>& codewords, const DataMatrixSymbolSize& row,
                                     bool& failed);

} // namespace zxing::datamatrix
