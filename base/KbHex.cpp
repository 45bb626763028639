/*
 * Converts between bytes and hexadecimal text, high digit first in both directions, so
 * kbHexToBytes restores what kbToHex wrote.
 */
#include "base/KbHex.h"

#include <cstdint>

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

}  // namespace

std::string kbToHex(const void* bytes, size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    // Unsigned bytes keep the shift below from giving a negative index for values from 0x80 up.
    const auto* data = static_cast<const uint8_t*>(bytes);
    std::string text;
    text.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0F];
    }
    return text;
}

std::string kbStringToHex(std::string_view bytes) { return kbToHex(bytes.data(), bytes.size()); }

std::string kbHexToBytes(std::string_view text) {
    if (text.size() % 2 != 0)
        return {};
    std::string bytes(text.size() / 2, '\0');
    // "3c" gives 16 * 3 + 12 = 60.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(16 * digitValue(text[2 * i]) + digitValue(text[2 * i + 1]));
    return bytes;
}
