/*
 * Does field arithmetic modulo 929, with products and quotients taken through the logarithm
 * tables, and builds the polynomial operations on top of it. Operands must already lie in 0 to
 * 928, because they index the tables directly; results stay in that range, so calls can be
 * chained.
 */
#include "symbologies/decoders/Pdf417Gf929.h"

#include <algorithm>

namespace {

constexpr int32_t kSize = Pdf417Gf929Tables::size;

} // namespace

int32_t gf929Add(int32_t a, int32_t b) {
    return (a + b) % kSize;
}

int32_t gf929Subtract(int32_t a, int32_t b) {
    // Adding 929 first keeps the remainder from going negative: 0 - 3 gives 926.
    return (a - b + kSize) % kSize;
}

int32_t gf929Multiply(int32_t a, int32_t b) {
    // Zero has no logarithm and must not reach the table.
    if (a == 0 || b == 0)
        return 0;
    const auto& t = pdf417Gf929Tables;
    // Logarithms add modulo 928: 3 * 9 has logs 1 and 2, and exp[3] is 27.
    return t.exp[(t.log[a] + t.log[b]) % Pdf417Gf929Tables::order];
}

int32_t gf929Divide(int32_t a, int32_t b) {
    if (a == 0)
        return 0;
    const auto& t = pdf417Gf929Tables;
    return t.exp[(t.log[a] - t.log[b] + Pdf417Gf929Tables::order) % Pdf417Gf929Tables::order];
}

int32_t gf929Power3(int64_t e) {
    // The second remainder handles negative exponents: -1 becomes 927, and 3^927 = 310 is the
    // inverse of 3.
    const int64_t reduced = ((e % Pdf417Gf929Tables::order) + Pdf417Gf929Tables::order) % Pdf417Gf929Tables::order;
    return pdf417Gf929Tables.exp[static_cast<size_t>(reduced)];
}

Gf929Polynomial multiplyPolynomials929(std::span<const int32_t> a, std::span<const int32_t> b) {
    if (a.empty() || b.empty())
        return {};
    Gf929Polynomial product(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            product[i + j] = gf929Add(product[i + j], gf929Multiply(a[i], b[j]));
    return product;
}

Gf929Polynomial scalePolynomial929(std::span<const int32_t> a, int32_t factor) {
    Gf929Polynomial scaled(a.size());
    std::transform(a.begin(), a.end(), scaled.begin(), [factor](int32_t c) { return gf929Multiply(c, factor); });
    return scaled;
}

Gf929Polynomial subtractPolynomials929(std::span<const int32_t> a, std::span<const int32_t> b) {
    Gf929Polynomial difference(std::max(a.size(), b.size()), 0);
    // The shorter operand counts as padded with zeros.
    for (size_t i = 0; i < difference.size(); ++i)
        difference[i] = gf929Subtract(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    return difference;
}

Gf929Polynomial differentiatePolynomial929(std::span<const int32_t> a) {
    if (a.size() < 2)
        return {};
    Gf929Polynomial derivative(a.size() - 1);
    // The exponent is reduced to be a valid field value. {1, 2, 3} becomes {2, 6}.
    for (size_t i = 1; i < a.size(); ++i)
        derivative[i - 1] = gf929Multiply(static_cast<int32_t>(i % kSize), a[i]);
    return derivative;
}

// Horner's rule from the highest coefficient down: {1, 2, 3} at 2 gives 3, 8, then 17. An empty
// polynomial gives 0.
int32_t evaluatePolynomial929(std::span<const int32_t> a, int32_t x) {
    int32_t value = 0;
    for (auto c = a.rbegin(); c != a.rend(); ++c)
        value = gf929Add(gf929Multiply(value, x), *c);
    return value;
}
