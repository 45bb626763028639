#pragma once

#include <cstddef>

namespace zxing {

// Best guess of the character set of QR byte data that carries no ECI: "UTF-8", "SHIFT_JIS" or "ISO8859-1".
const char* guessEncoding(const unsigned char* bytes, size_t length);

} // namespace zxing
