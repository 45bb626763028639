#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Two lower-case hexadecimal digits per byte.
std::string kbToHex(const void* bytes, size_t count);
std::string kbStringToHex(std::string_view bytes);
// One byte per pair of digits, upper or lower case; other characters count as 0. A text of
// odd length gives "".
std::string kbHexToBytes(std::string_view text);
