#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/GaloisField.h"

namespace zxing::qrcode {

// The QR code field; its generators have the roots alpha^0 .. alpha^(numEc - 1).
using QrField = GaloisField256x11D;
constexpr int qrGeneratorBase = 0;

// Corrects one block (data codewords, then check codewords) in place. A block that
// needs more than maxErrors corrections fails: small symbols keep some check
// codewords for detecting misreads only. On failure the bytes are left as they
// were; on success only the data codewords are rewritten, the check codewords
// keep their received values.
bool correctErrors(ArrayRef<char> codewordBytes, int numDataCodewords, int maxErrors);

} // namespace zxing::qrcode
