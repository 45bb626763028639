#pragma once

// A reference PDF417 error-correction encoder for the tests, written from the
// definition: the codewords, read as a polynomial whose first codeword has the highest
// degree, are a multiple of (x - 3)(x - 3^2)...(x - 3^k) over GF(929).

#include <cstdint>
#include <vector>

namespace rs929 {

inline int64_t mod929(int64_t v) {
    return ((v % 929) + 929) % 929;
}

inline int64_t power(int64_t base, int64_t exponent) {
    int64_t result = 1;
    for (int64_t i = 0; i < exponent; ++i)
        result = result * base % 929;
    return result;
}

// The data codewords followed by k error-correction codewords.
inline std::vector<int32_t> encode(const std::vector<int32_t>& data, int k) {
    std::vector<int64_t> generator{1};  // highest degree first
    for (int i = 1; i <= k; ++i) {
        const int64_t root = power(3, i);
        std::vector<int64_t> next(generator.size() + 1, 0);
        for (size_t j = 0; j < generator.size(); ++j) {
            next[j] = mod929(next[j] + generator[j]);
            next[j + 1] = mod929(next[j + 1] - root * generator[j]);
        }
        generator = next;
    }
    std::vector<int64_t> work(data.begin(), data.end());
    work.resize(data.size() + k, 0);
    for (size_t i = 0; i < data.size(); ++i) {
        const int64_t coefficient = work[i];
        for (int j = 1; j <= k; ++j)
            work[i + j] = mod929(work[i + j] - coefficient * generator[j]);
    }
    std::vector<int32_t> codewords(data.begin(), data.end());
    for (size_t i = data.size(); i < work.size(); ++i)
        codewords.push_back(static_cast<int32_t>(mod929(-work[i])));
    return codewords;
}

// True when every syndrome of the codewords is zero.
inline bool isCodeword(const std::vector<int32_t>& codewords, int k) {
    for (int i = 1; i <= k; ++i) {
        const int64_t x = power(3, i);
        int64_t value = 0;
        for (const int32_t c : codewords)
            value = (value * x + c) % 929;
        if (value != 0)
            return false;
    }
    return true;
}

} // namespace rs929
