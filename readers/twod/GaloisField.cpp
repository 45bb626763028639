/*
 * Builds exponent and logarithm tables for finite fields: each builder lists the successive powers
 * of its generator, and one shared helper inverts that list.
 */
#include "readers/twod/GaloisField.h"

namespace zxing {

namespace {
GaloisFieldTables tablesFromPowers(std::vector<uint32_t> powers) {
    GaloisFieldTables tables{std::move(powers), {}, {1}};
    tables.logTable.assign(tables.expTable.size(), 0);
    // Stops before the last entry, which repeats the power 1, so the logarithm of 1 stays 0.
    for (size_t i = 0; i + 1 < tables.expTable.size(); ++i)
        tables.logTable[tables.expTable[i]] = uint32_t(i);
    return tables;
}
} // namespace

GaloisFieldTables binaryFieldTables(uint32_t size, uint32_t polynomial) {
    std::vector<uint32_t> powers(size);
    uint32_t x = 1;
    for (uint32_t& power : powers) {
        power = x;
        x <<= 1;
        // The XOR folds the overflow back below size: with size 16 and polynomial 0x13, 8 doubles
        // to 16 and becomes 3.
        if (x >= size)
            x ^= polynomial;
    }
    return tablesFromPowers(std::move(powers));
}

GaloisFieldTables primeFieldTables(uint32_t prime, uint32_t generator) {
    std::vector<uint32_t> powers(prime);
    uint32_t x = 1;
    for (uint32_t& power : powers) {
        power = x;
        x = x * generator % prime;
    }
    return tablesFromPowers(std::move(powers));
}

const GaloisFieldTables& galoisField113() {
    // Never deleted, so the tables outlive the destruction of other statics.
    static const GaloisFieldTables& instance = *new GaloisFieldTables(primeFieldTables(113, 3));
    return instance;
}

} // namespace zxing
