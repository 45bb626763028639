/*
 * Decodes Reed-Solomon blocks with small polynomial helpers in which addition is XOR. rsDecode is
 * the entry point: it validates the block, turns it into a polynomial, and runs the stages in
 * order, each feeding the next. Error positions come from syndromes freed of the erasures, but
 * magnitudes are computed from the original syndromes for erasures and errors together. Positions
 * inside the stages are powers of x, not indices into the received block. The functions keep no
 * state between calls.
 */
#pragma once

#include "readers/twod/GaloisField.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <variant>
#include <vector>

// Errors-and-erasures Reed-Solomon decoding over GF(2^m): syndromes, Forney
// syndromes without the erasures, Berlekamp-Massey for the error locator, a Chien
// search by direct evaluation and Forney's formula for the magnitudes. The codes'
// generators have the roots alpha^Base .. alpha^(Base + numEc - 1).
namespace zxing {

// Coefficients in ascending powers; never normalised.
using GfPolynomial = std::vector<uint32_t>;

enum class RsDecodeFailure {
    // The arguments break a precondition, a repeated erasure index included.
    InvalidInput,
    // Too far from any codeword for this decoder.
    Uncorrectable,
};

// correctedCount covers check symbols as well, although data leaves them out.
struct RsCorrection {
    // The data symbols in received order.
    std::vector<uint32_t> data;
    // Erasures plus errors located, erasures that held the right symbol included.
    int32_t correctedCount = 0;
};

using RsDecodeResult = std::variant<RsDecodeFailure, RsCorrection>;

template <typename Field>
uint32_t gfPolyEvaluate(const GfPolynomial& p, uint32_t x) {
    if (p.empty())
        return 0;
    // Only the constant term remains at zero.
    if (x == 0)
        return p[0];
    uint32_t sum = 0;
    uint32_t power = 1;
    for (const uint32_t coefficient : p) {
        sum ^= Field::multiply(coefficient, power);
        power = Field::multiply(power, x);
    }
    return sum;
}

template <typename Field>
GfPolynomial gfPolyMultiply(const GfPolynomial& a, const GfPolynomial& b) {
    if (a.empty() || b.empty())
        return {};
    // Sized by the operands' lengths, not their degrees, so high zero entries persist.
    // rsBerlekampMassey relies on these lengths.
    GfPolynomial product(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            product[i + j] ^= Field::multiply(a[i], b[j]);
    return product;
}

template <typename Field>
GfPolynomial gfPolyScale(const GfPolynomial& a, uint32_t s) {
    return gfPolyMultiply<Field>(a, GfPolynomial{s});
}

inline GfPolynomial gfPolyAdd(const GfPolynomial& a, const GfPolynomial& b) {
    GfPolynomial sum = a;
    sum.resize(std::max(a.size(), b.size()), 0);
    for (size_t i = 0; i < b.size(); ++i)
        sum[i] ^= b[i];
    return sum;
}

// k * p[k] in characteristic 2: odd powers survive.
inline GfPolynomial gfPolyDerivative(const GfPolynomial& p) {
    if (p.size() < 2)
        return {};
    GfPolynomial derivative(p.size() - 1, 0);
    for (size_t k = 1; k < p.size(); k += 2)
        derivative[k - 1] = p[k];
    return derivative;
}

struct GfDivision {
    GfPolynomial quotient;
    // Of the dividend's length, its high entries zero.
    GfPolynomial remainder;
};

// Long division from the highest power down; the divisor must not be zero.
template <typename Field>
GfDivision gfPolyDivide(const GfPolynomial& dividend, const GfPolynomial& divisor) {
    auto degree = [](const GfPolynomial& p) {
        for (size_t k = p.size(); k > 0; --k)
            if (p[k - 1] != 0)
                return int64_t(k - 1);
        return int64_t(-1);
    };
    const int64_t divisorDegree = degree(divisor);
    const int64_t dividendDegree = degree(dividend);
    GfDivision division{{}, dividend};
    if (divisorDegree < 0 || dividendDegree < divisorDegree)
        return division;
    // With coefficients 0 and 1, dividing {1, 0, 1} by {1, 1} takes factor 1 at powers 2 and 1,
    // leaving quotient {1, 1} and a zero remainder.
    division.quotient.assign(size_t(dividendDegree - divisorDegree + 1), 0);
    const uint32_t leading = divisor[size_t(divisorDegree)];
    for (int64_t power = dividendDegree; power >= divisorDegree; --power) {
        const uint32_t coefficient = division.remainder[size_t(power)];
        if (coefficient == 0)
            continue;
        const uint32_t factor = Field::divide(coefficient, leading);
        const size_t shift = size_t(power - divisorDegree);
        division.quotient[shift] = factor;
        for (int64_t k = 0; k <= divisorDegree; ++k)
            division.remainder[shift + size_t(k)] ^= Field::multiply(factor, divisor[size_t(k)]);
    }
    return division;
}

// Evaluates the word at each root of the generator. A valid codeword gives only zeros, so whatever
// is left depends on the errors alone.
template <typename Field, int Base>
GfPolynomial rsSyndromes(const GfPolynomial& word, uint32_t numEc) {
    GfPolynomial syndromes(numEc);
    for (uint32_t j = 0; j < numEc; ++j)
        syndromes[j] = gfPolyEvaluate<Field>(word, Field::alphaPower(int64_t(j) + Base));
    return syndromes;
}

template <typename Field>
GfPolynomial rsForneySyndromes(const GfPolynomial& syndromes, const std::set<uint64_t>& erasurePositions) {
    GfPolynomial product = syndromes;
    // Each factor 1 + X x, with X = alpha^position, cancels the contribution of one erasure.
    for (const uint64_t position : erasurePositions)
        product = gfPolyMultiply<Field>(product, GfPolynomial{1, Field::alphaPower(int64_t(position))});
    const size_t rho = erasurePositions.size();
    if (syndromes.size() <= rho)
        return {};
    // The first rho coefficients lack some of the terms needed for the cancellation, and those
    // past the syndromes' length would need unknown syndromes. numEc - rho usable values remain.
    return GfPolynomial(product.begin() + ptrdiff_t(rho), product.begin() + ptrdiff_t(syndromes.size()));
}

// Grows the shortest recurrence that generates the syndromes; its coefficients form the error
// locator. For {1, 1} the first step yields {1, 1}, the second has discrepancy 0, and the root 1
// means an error at position 0.
template <typename Field>
std::optional<GfPolynomial> rsBerlekampMassey(const GfPolynomial& syndromes) {
    GfPolynomial locator = Field::unitPolynomial();
    GfPolynomial previous = Field::unitPolynomial();
    for (size_t i = 0; i < syndromes.size(); ++i) {
        uint32_t discrepancy = syndromes[i];
        for (size_t j = 1; j < locator.size(); ++j)
            discrepancy ^= Field::multiply(locator[j], syndromes[i - j]);
        // Shifted by one power in every round, also when the discrepancy is zero, to stay aligned
        // with the current syndrome.
        previous.insert(previous.begin(), 0);
        if (discrepancy == 0)
            continue;
        const GfPolynomial updated = gfPolyAdd(locator, gfPolyScale<Field>(previous, discrepancy));
        // The recurrence gets longer here, so the old locator becomes the new correction term. It
        // must be saved before locator is overwritten.
        if (previous.size() > locator.size())
            previous = gfPolyScale<Field>(locator, Field::inverse(discrepancy));
        locator = updated;
    }
    // Locating one error takes two syndromes. With 10 check symbols and 4 erasures, 6 remain,
    // enough for 3 errors.
    if (2 * (locator.size() - 1) > syndromes.size())
        return std::nullopt;
    return locator;
}

template <typename Field>
std::optional<std::vector<uint64_t>> rsChienSearch(const GfPolynomial& locator, size_t n) {
    const size_t expected = locator.size() - 1;
    std::vector<uint64_t> positions;
    // A position j is in error when the inverse of alpha^j is a root. j stays below n, which
    // rsDecode limits to the field's order, so no two positions share a root.
    for (size_t j = 0; j < n; ++j)
        if (gfPolyEvaluate<Field>(locator, Field::alphaPower(int64_t(Field::order) - int64_t(j))) == 0)
            positions.push_back(j);
    // Fewer roots than the locator's length allows mean repeated roots, roots beyond the block or
    // a vanished leading coefficient; no consistent error pattern fits.
    if (positions.size() != expected)
        return std::nullopt;
    return positions;
}

template <typename Field, int Base>
GfPolynomial rsErrorMagnitudes(const GfPolynomial& syndromes, const std::vector<uint64_t>& positions) {
    const size_t nu = positions.size();
    GfPolynomial locator = Field::unitPolynomial();
    for (const uint64_t position : positions)
        locator = gfPolyMultiply<Field>(locator, GfPolynomial{1, Field::alphaPower(int64_t(position))});
    GfPolynomial cut = syndromes;
    // The evaluator has degree below nu, so nu syndromes suffice for it. rsDecode's earlier limits
    // keep nu within numEc.
    cut.resize(nu, 0);
    GfPolynomial evaluator = gfPolyMultiply<Field>(locator, cut);
    evaluator.resize(nu, 0);
    const GfPolynomial derivative = gfPolyDerivative(locator);

    GfPolynomial magnitudes;
    magnitudes.reserve(nu);
    for (const uint64_t position : positions) {
        const uint32_t x = Field::alphaPower(int64_t(position));
        const uint32_t xInverse = Field::inverse(x);
        // X^(1 - Base): 1 for codes whose roots start at alpha, X for those starting at 1.
        const uint32_t factor = Field::alphaPower(int64_t(position) * (1 - Base));
        const uint32_t numerator = Field::multiply(factor, gfPolyEvaluate<Field>(evaluator, xInverse));
        // Zero occurs when an erased symbol really was zero. The derivative is nonzero at these
        // points because the positions are distinct.
        magnitudes.push_back(numerator == 0
                                 ? 0
                                 : Field::divide(numerator, gfPolyEvaluate<Field>(derivative, xInverse)));
    }
    return magnitudes;
}

// received: data symbols first, then numEc check symbols; received[0] is the
// coefficient of x^(n-1). erasures: indices into received. The block is not changed.
template <typename Field, int Base>
RsDecodeResult rsDecode(const std::vector<uint32_t>& received, uint32_t numEc, const std::vector<uint32_t>& erasures) {
    const size_t n = received.size();
    if (numEc > n || n > Field::order || erasures.size() > numEc)
        return RsDecodeFailure::InvalidInput;
    for (const uint32_t symbol : received)
        if (symbol >= Field::size)
            return RsDecodeFailure::InvalidInput;
    for (const uint32_t index : erasures)
        if (index >= n)
            return RsDecodeFailure::InvalidInput;

    // Reversed so that word[p] is the coefficient of x^p: in a block of 26, received[0] lands at
    // position 25.
    GfPolynomial word(received.rbegin(), received.rend());
    std::set<uint64_t> erased;
    for (const uint32_t index : erasures) {
        const uint64_t position = n - 1 - index;
        erased.insert(position);
        // Any value would do, as the magnitude makes up the difference; from zero, the magnitude
        // is the symbol itself.
        word[position] = 0;
    }
    // A repeated index collapses in the set and shows up as a smaller size.
    if (erased.size() < erasures.size())
        return RsDecodeFailure::InvalidInput;

    const GfPolynomial syndromes = rsSyndromes<Field, Base>(word, numEc);
    const std::optional<GfPolynomial> locator = rsBerlekampMassey<Field>(rsForneySyndromes<Field>(syndromes, erased));
    if (!locator)
        return RsDecodeFailure::Uncorrectable;
    const std::optional<std::vector<uint64_t>> errors = rsChienSearch<Field>(*locator, n);
    if (!errors)
        return RsDecodeFailure::Uncorrectable;

    std::set<uint64_t> joined = erased;
    // The set merges a position present in both groups and keeps the rest distinct, as
    // rsErrorMagnitudes requires.
    joined.insert(errors->begin(), errors->end());
    const std::vector<uint64_t> positions(joined.begin(), joined.end());
    const GfPolynomial magnitudes = rsErrorMagnitudes<Field, Base>(syndromes, positions);
    for (size_t i = 0; i < positions.size(); ++i)
        word[positions[i]] ^= magnitudes[i];

    RsCorrection correction;
    // Read from the highest power down to restore the received order, stopping before the numEc
    // lowest powers, which hold the check symbols.
    correction.data.assign(word.rbegin(), word.rend() - ptrdiff_t(numEc));
    correction.correctedCount = int32_t(positions.size());
    return correction;
}

} // namespace zxing
