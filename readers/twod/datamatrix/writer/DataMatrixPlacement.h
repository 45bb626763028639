#pragma once

#include "base/KbImageGray8S.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zxing::datamatrix {

constexpr int8_t kUncoveredModule = -1;

// Places the codeword bits into a mapping matrix of columns x rows (the data regions joined, without
// finder and clock): each sample is 1 for a dark module, 0 for a light one and -1 where no codeword lies.
// Codewords beyond the matrix's room are ignored; missing ones leave their modules at -1.
std::unique_ptr<KbImageGray8S> placeDataMatrixModules(const std::vector<uint8_t>& codewords, int columns,
                                                      int rows);

} // namespace zxing::datamatrix
