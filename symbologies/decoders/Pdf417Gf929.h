#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Arithmetic of the prime field GF(929) over which PDF417 and MicroPDF417 compute their
// error-correction codewords, with 3 as the generator.
struct Pdf417Gf929Tables {
    static constexpr int32_t size = 929;
    static constexpr int32_t order = size - 1;  // of the multiplicative group

    std::array<int16_t, size> exp{};  // exp[i] = 3^i; exp[928] = 1 again
    std::array<int16_t, size> log{};  // log[exp[i]] = i for i < 928; log[0] unused
    std::array<int16_t, 1> one{1};    // the constant polynomial 1
};

inline constexpr Pdf417Gf929Tables pdf417Gf929Tables = [] {
    Pdf417Gf929Tables tables;
    int32_t power = 1;
    for (int32_t i = 0; i < Pdf417Gf929Tables::size; ++i) {
        tables.exp[i] = static_cast<int16_t>(power);
        if (i < Pdf417Gf929Tables::order)
            tables.log[power] = static_cast<int16_t>(i);
        power = power * 3 % Pdf417Gf929Tables::size;
    }
    return tables;
}();

// Field operations on values 0..928.
int32_t gf929Add(int32_t a, int32_t b);
int32_t gf929Subtract(int32_t a, int32_t b);
int32_t gf929Multiply(int32_t a, int32_t b);
// a / b for b != 0.
int32_t gf929Divide(int32_t a, int32_t b);
// 3^e for any integer e.
int32_t gf929Power3(int64_t e);

// Polynomials: coefficients lowest degree first.
using Gf929Polynomial = std::vector<int32_t>;

Gf929Polynomial multiplyPolynomials929(std::span<const int32_t> a, std::span<const int32_t> b);
Gf929Polynomial scalePolynomial929(std::span<const int32_t> a, int32_t factor);
Gf929Polynomial subtractPolynomials929(std::span<const int32_t> a, std::span<const int32_t> b);
Gf929Polynomial differentiatePolynomial929(std::span<const int32_t> a);
int32_t evaluatePolynomial929(std::span<const int32_t> a, int32_t x);
