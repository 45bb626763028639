#pragma once

#include <cstdint>
#include <variant>
#include <vector>

// Errors-and-erasures Reed-Solomon correction over the prime field GF(113) with
// generator 3, the check codewords of DotCode. Polynomials hold their coefficients
// lowest degree first.
class BcDotCodeReedSolomon {
public:
    using Polynomial = std::vector<uint32_t>;

    enum class Failure { invalidInput = 0, uncorrectable = 2 };
    struct Corrected {
        std::vector<uint32_t> data;  // the codewords before the check codewords
        int correctedPositions = 0;  // errors and erasures together
    };
    using Result = std::variant<Corrected, Failure>;

    // codewords: the first is the highest term of the received polynomial and the last
    // checkCount are the check codewords. erasures: indices into codewords.
    static Result decode(const std::vector<uint32_t>& codewords, int checkCount, const std::vector<int>& erasures);

    // The syndromes with the erasures' part divided out: coefficients e .. n - 1 of
    // S(x) * prod (1 - a^d x) over the erasure degrees d.
    static Polynomial forneySyndromes(const Polynomial& syndromes, const std::vector<int>& erasureDegrees);
    // The error locator of the modified syndromes; none when it needs more roots
    // than the syndromes can place.
    static bool berlekampMassey(const Polynomial& syndromes, Polynomial& locator);
    // The degrees i below length with locator(a^-i) = 0, in increasing order.
    static std::vector<int> chienSearch(const Polynomial& locator, int length);
    // Forney's magnitude for each errata degree; false when one cannot be computed.
    static bool errataMagnitudes(const Polynomial& syndromes, const std::vector<int>& errataDegrees,
                                 std::vector<uint32_t>& magnitudes);

    static Polynomial multiply(const Polynomial& a, const Polynomial& b);
    static Polynomial scale(const Polynomial& a, uint32_t factor);
    static Polynomial subtract(const Polynomial& a, const Polynomial& b);
    static Polynomial derivative(const Polynomial& a);
    static uint32_t evaluate(const Polynomial& a, uint32_t x);
};
