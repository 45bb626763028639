#pragma once

// Reading module rows printed by the zint encoder (`zint --dump`), which the
// symbology tests use as an independent source of encoded codes.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zintdump {

// One row of a dump as modules, true for a bar. The row's last hex digit may be
// padded with spaces (zeros) beyond the symbol.
inline std::vector<bool> modules(std::string_view row) {
    std::vector<bool> bits;
    for (const char c : row) {
        if (c == ' ')
            continue;
        const int nibble = std::stoi(std::string(1, c), nullptr, 16);
        for (int bit = 3; bit >= 0; --bit)
            bits.push_back(((nibble >> bit) & 1) != 0);
    }
    while (!bits.empty() && !bits.back())
        bits.pop_back();
    return bits;
}

// Run widths in modules, starting with the first bar.
inline std::vector<int> runs(const std::vector<bool>& modules) {
    std::vector<int> widths;
    for (size_t i = 0; i < modules.size(); ++i) {
        if (i == 0 || modules[i] != modules[i - 1])
            widths.push_back(0);
        ++widths.back();
    }
    return widths;
}

// EAN/UPC symbol characters: a digit d read with odd parity is d, with even parity
// d + 10. Left-half characters start with a space, right-half ones with a bar.
inline int32_t eanUpcCharacter(const std::vector<bool>& modules, size_t offset) {
    // The odd-parity (set A) patterns of the standard, one per digit.
    static constexpr std::array<const char*, 10> kSetA = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                          "0110001", "0101111", "0111011", "0110111", "0001011"};
    std::string pattern;
    for (size_t i = 0; i < 7; ++i)
        pattern.push_back(modules.at(offset + i) ? '1' : '0');
    const bool rightHalf = pattern.front() == '1';
    int bars = 0;
    for (const char c : pattern)
        bars += c == '1';
    // Set C (right half) is set A inverted; set B is set C reversed.
    std::string setA = pattern;
    bool even = false;
    if (rightHalf) {
        for (char& c : setA)
            c = c == '1' ? '0' : '1';
    } else if (bars % 2 == 0) {
        even = true;
        setA.assign(pattern.rbegin(), pattern.rend());
        for (char& c : setA)
            c = c == '1' ? '0' : '1';
    }
    for (int32_t digit = 0; digit < 10; ++digit)
        if (setA == kSetA[digit])
            return even ? digit + 10 : digit;
    throw std::runtime_error("not an EAN/UPC character: " + pattern);
}

// The symbol values of an EAN-13 or UPC-A row: six left-half, six right-half characters.
inline std::vector<int32_t> ean13Values(std::string_view row) {
    const std::vector<bool> bits = modules(row);
    std::vector<int32_t> values;
    for (size_t i = 0; i < 6; ++i)
        values.push_back(eanUpcCharacter(bits, 3 + 7 * i));
    for (size_t i = 0; i < 6; ++i)
        values.push_back(eanUpcCharacter(bits, 3 + 42 + 5 + 7 * i));
    return values;
}

// The six symbol values of a UPC-E row.
inline std::vector<int32_t> upceValues(std::string_view row) {
    const std::vector<bool> bits = modules(row);
    std::vector<int32_t> values;
    for (size_t i = 0; i < 6; ++i)
        values.push_back(eanUpcCharacter(bits, 3 + 7 * i));
    return values;
}

} // namespace zintdump
