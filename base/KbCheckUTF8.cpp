/*
 * Decodes the text one sequence at a time and stops at the first one that breaks a rule. The lead
 * byte fixes the length, the continuation bytes supply six bits each, and the finished code point
 * is then checked against the range its length allows. run() only stores the verdict.
 */
#include "base/KbCheckUTF8.h"

#include <cstdint>
#include <string_view>

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool isAllowedThreeByte(uint32_t codePoint) {
    return codePoint >= 0x800 && !(codePoint >= 0xD800 && codePoint <= 0xDFFF) &&
           !(codePoint >= 0xFDD0 && codePoint <= 0xFDEF) && codePoint != 0xFFFE &&
           codePoint != 0xFFFF;
}

bool isAllowedFourByte(uint32_t codePoint) {
    const uint32_t low = codePoint & 0xFFFF;
    return codePoint >= 0x10000 && low != 0xFFFE && low != 0xFFFF;
}

// Length of the sequence led by lead, 0 when no sequence may start with it.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only encode values below 0x80, which fit in one byte.
    if (lead < 0xC2)
        return 0;  // continuation byte, or overlong two-byte lead
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF4)
        return 4;
    return 0;
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const size_t length = sequenceLength(bytes[i]);
        if (length == 0 || length > text.size() - i)
            return false;
        // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes. E2
        // 82 AC starts as 2, becomes 0x82, then 0x20AC.
        uint32_t codePoint = length == 1 ? bytes[i] : bytes[i] & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if (!isContinuation(bytes[i + k]))
                return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        if ((length == 3 && !isAllowedThreeByte(codePoint)) ||
            (length == 4 && !isAllowedFourByte(codePoint)))
            return false;
        i += length;
    }
    return true;
}

}  // namespace

bool KbCheckUTF8::run() {
    valid_ = isValidUtf8(text_);
    return true;
}
