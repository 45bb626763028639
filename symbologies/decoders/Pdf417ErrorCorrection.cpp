/*
 * Corrects codewords by computing syndromes, folding the known erasures into them, finding the
 * remaining errors with Berlekamp-Massey and solving for all the values with Forney's formula.
 * Positions are handled as exponents counted from the last codeword, so reading order is reversed
 * on entry and restored on output. Input or results that do not fit together give an unsuccessful
 * decoding instead of a partial one. The PDF417 entry point adds a stricter erasure limit and puts
 * the codewords back together.
 */
#include "symbologies/decoders/Pdf417ErrorCorrection.h"

#include "symbologies/decoders/Pdf417Gf929.h"

#include <algorithm>
#include <set>

namespace {

constexpr int64_t kMaxCodewords = 928;

// The locator 1 - 3^j x of position j.
Gf929Polynomial positionFactor(int32_t exponent) {
    // The factor is zero at x = 3^-j, which is how positions are found again later. Exponent 1
    // gives {1, 926}, as 926 is -3 in the field.
    return {1, gf929Subtract(0, gf929Power3(exponent))};
}

// An empty list gives the constant 1, so multiplying by it changes nothing.
Gf929Polynomial locatorOf(const std::vector<int32_t>& exponents) {
    Gf929Polynomial locator(pdf417Gf929Tables.one.begin(), pdf417Gf929Tables.one.end());
    for (const int32_t exponent : exponents)
        locator = multiplyPolynomials929(locator, positionFactor(exponent));
    return locator;
}

// The polynomial holds exactly degree + 1 coefficients, padded with zeros if its true degree is
// lower.
struct Locator {
    Gf929Polynomial polynomial;
    int32_t degree = 0;
};

// Finds the shortest recurrence that generates the syndromes. Each step predicts the next syndrome
// from the earlier ones and, if the prediction is off, subtracts a shifted and scaled copy of the
// polynomial saved at the last length change.
Locator berlekampMassey(std::span<const int32_t> syndromes) {
    Gf929Polynomial current{1};
    Gf929Polynomial previous{1};
    int32_t length = 0;
    int32_t shift = 1;
    int32_t previousDiscrepancy = 1;
    for (size_t n = 0; n < syndromes.size(); ++n) {
        int32_t discrepancy = syndromes[n];
        for (int32_t i = 1; i <= length && i < static_cast<int32_t>(current.size()); ++i)
            discrepancy = gf929Add(discrepancy, gf929Multiply(current[i], syndromes[n - i]));
        if (discrepancy == 0) {
            ++shift;
            continue;
        }
        Gf929Polynomial correction(shift, 0);
        const Gf929Polynomial scaled = scalePolynomial929(previous, gf929Divide(discrepancy, previousDiscrepancy));
        correction.insert(correction.end(), scaled.begin(), scaled.end());
        const Gf929Polynomial next = subtractPolynomials929(current, correction);
        // The length grows only if the present one cannot explain n + 1 syndromes; the old
        // polynomial and its discrepancy are then saved for later corrections. A first nonzero
        // syndrome at n = 0 raises the length from 0 to 1.
        if (2 * length <= static_cast<int32_t>(n)) {
            previous = current;
            length = static_cast<int32_t>(n) + 1 - length;
            previousDiscrepancy = discrepancy;
            shift = 1;
        } else {
            ++shift;
        }
        current = next;
    }
    current.resize(static_cast<size_t>(length) + 1, 0);
    return {current, length};
}

} // namespace

Rs929Decoding decodeReedSolomon929(std::span<const int32_t> codewords, int64_t errorCorrectionCount,
                                   std::span<const int32_t> erasures) {
    const int64_t n = static_cast<int64_t>(codewords.size());
    const int64_t k = errorCorrectionCount;
    if (k < 0 || n < k || n > kMaxCodewords || static_cast<int64_t>(erasures.size()) > k)
        return {};
    if (std::any_of(codewords.begin(), codewords.end(), [](int32_t c) { return c < 0 || c > 928; }))
        return {};

    // R(j) = c(n - 1 - j): the last codeword is the constant term.
    Gf929Polynomial received(codewords.rbegin(), codewords.rend());
    std::set<int32_t> erasureExponents;
    for (const int32_t index : erasures) {
        if (index < 0 || index >= n)
            return {};
        // With n = 10, index 9 becomes exponent 0 and index 0 becomes exponent 9. A repeated index
        // is refused, since it would count one erasure twice.
        const auto exponent = static_cast<int32_t>(n - 1 - index);
        if (!erasureExponents.insert(exponent).second)
            return {};
        // With a zero here, the correction found later is the whole codeword value.
        received[exponent] = 0;
    }

    Gf929Polynomial syndromes(static_cast<size_t>(k));
    // The syndromes are the received polynomial at 3^1 to 3^k; all are zero for a valid codeword.
    for (int64_t i = 0; i < k; ++i)
        syndromes[i] = evaluatePolynomial929(received, gf929Power3(i + 1));

    const std::vector<int32_t> erasureList(erasureExponents.begin(), erasureExponents.end());
    const Gf929Polynomial withErasures = multiplyPolynomials929(syndromes, locatorOf(erasureList));
    const size_t m = erasureList.size();
    // From coefficient m on, the erasures cancel out and only unknown errors remain. With k = 8
    // and m = 2, six values are left, enough to locate three errors.
    const std::span<const int32_t> forneySyndromes =
        std::span<const int32_t>(withErasures).subspan(m, static_cast<size_t>(k) - m);

    const Locator locator = berlekampMassey(forneySyndromes);
    if (2 * static_cast<size_t>(locator.degree) > forneySyndromes.size())
        return {};

    std::vector<int32_t> errorExponents;
    // Each position in the symbol is tried as a root. Fewer roots than the degree means that the
    // locator does not describe real positions, so decoding fails below.
    for (int32_t j = 0; j < n; ++j)
        if (evaluatePolynomial929(locator.polynomial, gf929Power3(-j)) == 0)
            errorExponents.push_back(j);
    if (static_cast<int32_t>(errorExponents.size()) != locator.degree)
        return {};

    // The set counts a position once even if it is both erased and found as an error.
    std::set<int32_t> positionSet(erasureExponents);
    positionSet.insert(errorExponents.begin(), errorExponents.end());
    const std::vector<int32_t> positions(positionSet.begin(), positionSet.end());

    const Gf929Polynomial psi = locatorOf(positions);
    // Only coefficients below the number of positions are kept, so later syndromes cannot
    // contribute.
    Gf929Polynomial omega = multiplyPolynomials929(
        std::span<const int32_t>(syndromes).first(std::min(positions.size(), syndromes.size())), psi);
    omega.resize(positions.size(), 0);
    const Gf929Polynomial psiDerivative = differentiatePolynomial929(psi);
    for (const int32_t j : positions) {
        const int32_t w = gf929Power3(-j);
        const int32_t numerator = evaluatePolynomial929(omega, w);
        // Nothing needs adding here, for example when an erased codeword really is 0.
        if (numerator == 0)
            continue;
        const int32_t denominator = evaluatePolynomial929(psiDerivative, w);
        if (denominator == 0)
            return {};
        // The quotient is the error already negated, hence the addition.
        received[j] = gf929Add(received[j], gf929Divide(numerator, denominator));
    }

    Rs929Decoding result;
    result.success = true;
    result.correctedCount = static_cast<int32_t>(positions.size());
    // Exponents n - 1 down to k are the data codewords in reading order.
    for (int64_t j = n - 1; j >= k; --j)
        result.data.push_back(received[j]);
    return result;
}

int32_t correctPdf417Codewords(std::span<const int32_t> codewords, std::span<const int32_t> erasures,
                               int64_t errorCorrectionCount, std::vector<int32_t>& out) {
    // Eight error-correction codewords allow five erasures; three or fewer allow none.
    const int64_t erasureLimit = std::max<int64_t>(errorCorrectionCount - 3, 0);
    if (static_cast<int64_t>(erasures.size()) > erasureLimit)
        return -1;
    const Rs929Decoding decoding = decodeReedSolomon929(codewords, errorCorrectionCount, erasures);
    if (!decoding.success)
        return -1;
    out = decoding.data;
    // The tail is copied as read, so out keeps the full codeword count; on failure out is left
    // untouched.
    out.insert(out.end(), codewords.end() - errorCorrectionCount, codewords.end());
    return decoding.correctedCount;
}
