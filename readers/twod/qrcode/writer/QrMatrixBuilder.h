#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbImageGray8S.h"
#include "readers/twod/BitArray.h"

#include <cstdint>

namespace zxing::qrcode {

class ErrorCorrectionLevel;
class Version;

// Working-matrix cells: -1 empty, 0 light, 1 dark.
constexpr int8_t kEmptyCell = -1;

// A light run of 8 cells to the right of (x, y) / of 7 cells below it; false when a cell is not empty.
bool embedHorizontalSeparator(int x, int y, KbImageGray8S& matrix);
bool embedVerticalSeparator(int x, int y, KbImageGray8S& matrix);

// Builds the symbol of the interleaved codeword bits for one mask into matrix (dimension x dimension,
// a set bit light). False when the bits do not fill the data area exactly or a function pattern would
// overwrite another.
bool buildQrMatrix(const BitArray& dataBits, const ErrorCorrectionLevel& ecLevel, const Version& version,
                   int maskPattern, KbBitMatrix& matrix);

// Mask penalties; the colour convention does not matter.
int maskPenaltyRuns(const KbBitMatrix& matrix);
int maskPenaltyBlocks(const KbBitMatrix& matrix);
// Finder-like patterns are not scored; they change only which mask wins, not the symbol's validity.
int maskPenaltyFinderLike(const KbBitMatrix& matrix);
int maskPenaltyBalance(const KbBitMatrix& matrix);

// The 15 format bits of a level and mask: BCH-protected and XOR-masked.
unsigned qrFormatBits(const ErrorCorrectionLevel& ecLevel, int maskPattern);
// The 18 version bits of versions 7 and up.
unsigned qrVersionBits(int versionNumber);

} // namespace zxing::qrcode
