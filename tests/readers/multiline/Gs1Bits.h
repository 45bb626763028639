#pragma once

#include <string>
#include <vector>

namespace gs1test {

// Bits written as text, most significant first; spaces are for reading only.
inline std::vector<bool> bitsOf(const std::string& text) {
    std::vector<bool> bits;
    for (const char c : text)
        if (c == '0' || c == '1')
            bits.push_back(c == '1');
    return bits;
}

// `value` in `count` bits.
inline std::string field(unsigned value, int count) {
    std::string text;
    for (int bit = count - 1; bit >= 0; --bit)
        text += ((value >> bit) & 1) != 0 ? '1' : '0';
    return text;
}

} // namespace gs1test
