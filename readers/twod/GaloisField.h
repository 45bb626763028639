#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zxing {

// Exponent and logarithm tables of one finite field, and the polynomial 1.
// expTable[i] = g^i for i = 0 .. size - 1 (the last entry is 1 again);
// logTable[g^i] = i for i below size - 1, logTable[0] = 0.
struct GaloisFieldTables {
    std::vector<uint32_t> expTable;
    std::vector<uint32_t> logTable;
    std::vector<uint32_t> one;
};

// GF(size) with size a power of two, generator 2, the polynomial including the x^m bit.
GaloisFieldTables binaryFieldTables(uint32_t size, uint32_t polynomial);
// Integers modulo a prime, powers of the generator.
GaloisFieldTables primeFieldTables(uint32_t prime, uint32_t generator);

// The prime field of DotCode, integers modulo 113 with generator 3.
const GaloisFieldTables& galoisField113();

// GF(2^Bits) over a primitive polynomial. Each instance builds its tables on first
// use, thread-safely, and only reads them afterwards.
template <int Bits, uint32_t Polynomial>
struct GaloisField {
    static constexpr uint32_t size = 1u << Bits;
    // The order of alpha = 2, and the longest Reed-Solomon block of the field.
    static constexpr uint32_t order = size - 1;

    static const GaloisFieldTables& tables() {
        static const GaloisFieldTables& instance = *new GaloisFieldTables(binaryFieldTables(size, Polynomial));
        return instance;
    }
    static const std::vector<uint32_t>& expTable() { return tables().expTable; }
    static const std::vector<uint32_t>& logTable() { return tables().logTable; }
    static const std::vector<uint32_t>& unitPolynomial() { return tables().one; }

    static uint32_t multiply(uint32_t a, uint32_t b) {
        if (a == 0 || b == 0)
            return 0;
        const GaloisFieldTables& t = tables();
        return t.expTable[(t.logTable[a] + t.logTable[b]) % order];
    }
    // a must not be 0.
    static uint32_t inverse(uint32_t a) { return expTable()[(order - logTable()[a]) % order]; }
    // b must not be 0.
    static uint32_t divide(uint32_t a, uint32_t b) {
        if (a == 0)
            return 0;
        const GaloisFieldTables& t = tables();
        return t.expTable[(t.logTable[a] + order - t.logTable[b]) % order];
    }
    // alpha^k; negative exponents wrap.
    static uint32_t alphaPower(int64_t k) { return expTable()[size_t(((k % order) + order) % order)]; }
};

// Aztec mode message.
using GaloisField16 = GaloisField<4, 0x13>;
// Aztec 6-bit codewords and MaxiCode.
using GaloisField64 = GaloisField<6, 0x43>;
// Data Matrix and Aztec 8-bit codewords.
using GaloisField256x12D = GaloisField<8, 0x12D>;
// QR Code and Micro QR.
using GaloisField256x11D = GaloisField<8, 0x11D>;
// Aztec 10-bit codewords.
using GaloisField1024 = GaloisField<10, 0x409>;
// Aztec 12-bit codewords.
using GaloisField4096 = GaloisField<12, 0x1069>;

} // namespace zxing
