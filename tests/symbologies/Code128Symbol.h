#pragma once

// Code 128 symbols built by the symbology's check rule written out, so that tests of
// the checksum and of the decoder need no encoder.

#include <cstdint>
#include <vector>

namespace symboltest {

// Start, data, check and stop: the check is the start plus each data value times its
// position, modulo 103.
inline std::vector<int32_t> code128(int32_t start, std::vector<int32_t> data) {
    int32_t sum = start;
    for (size_t i = 0; i < data.size(); ++i)
        sum += data[i] * static_cast<int32_t>(i + 1);
    data.insert(data.begin(), start);
    data.push_back(sum % 103);
    data.push_back(106);
    return data;
}

} // namespace symboltest
