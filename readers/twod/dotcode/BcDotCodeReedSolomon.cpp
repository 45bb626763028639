/*
 * Corrects a word in one pass of decode: the word is reversed into a polynomial, erased positions
 * are cleared, and syndromes are taken. The erasures' share is then removed from them, so that
 * Berlekamp-Massey finds a locator for the unknown errors alone, whose roots the Chien search
 * turns into degrees. Forney's formula finally uses the original syndromes and the union of both
 * sets of degrees to get the amounts to subtract. Positions are degrees throughout, index i being
 * degree n - 1 - i, and every field element must stay below 113.
 */
#include "readers/twod/dotcode/BcDotCodeReedSolomon.h"

#include "readers/twod/GaloisField.h"

#include <algorithm>
#include <set>

namespace {

constexpr uint32_t prime = 113;
constexpr uint32_t order = prime - 1;
// The generator's powers repeat after 112 steps, so in a longer word two positions would share a
// locator root.
constexpr int maxCodewords = 112;

const zxing::GaloisFieldTables& field() {
    return zxing::galoisField113();
}

uint32_t add(uint32_t a, uint32_t b) {
    return (a + b) % prime;
}

// Adding the prime first keeps the unsigned difference from wrapping: 3 - 5 gives 111.
uint32_t sub(uint32_t a, uint32_t b) {
    return (a + prime - b) % prime;
}

uint32_t mul(uint32_t a, uint32_t b) {
    return (a * b) % prime;
}

// The exponent may be negative, as the root searches need: -1 becomes 111, and 112 becomes 0.
uint32_t power(int64_t k) {
    return field().expTable[size_t(((k % order) + order) % order)];
}

// a must not be 0, which has no logarithm. The outer remainder serves a = 1, whose log 0 would
// give index 112.
uint32_t inverse(uint32_t a) {
    return field().expTable[(order - field().logTable[a]) % order];
}

// prod (1 - a^d x) over the degrees.
BcDotCodeReedSolomon::Polynomial locatorOf(const std::vector<int>& degrees) {
    BcDotCodeReedSolomon::Polynomial product{1};
    for (const int degree : degrees)
        product = BcDotCodeReedSolomon::multiply(product, {1, sub(0, power(degree))});
    return product;
}

// One coefficient is always left, so size() - 1 stays usable as the degree.
void trim(BcDotCodeReedSolomon::Polynomial& p) {
    while (p.size() > 1 && p.back() == 0)
        p.pop_back();
}

} // namespace

BcDotCodeReedSolomon::Polynomial BcDotCodeReedSolomon::multiply(const Polynomial& a, const Polynomial& b) {
    if (a.empty() || b.empty())
        return {};
    Polynomial product(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            product[i + j] = add(product[i + j], mul(a[i], b[j]));
    return product;
}

BcDotCodeReedSolomon::Polynomial BcDotCodeReedSolomon::scale(const Polynomial& a, uint32_t factor) {
    return multiply(a, {factor});
}

BcDotCodeReedSolomon::Polynomial BcDotCodeReedSolomon::subtract(const Polynomial& a, const Polynomial& b) {
    Polynomial difference(std::max(a.size(), b.size()), 0);
    for (size_t i = 0; i < difference.size(); ++i)
        difference[i] = sub(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0);
    return difference;
}

// A constant gives an empty polynomial, which evaluate takes as 0.
BcDotCodeReedSolomon::Polynomial BcDotCodeReedSolomon::derivative(const Polynomial& a) {
    Polynomial result;
    for (size_t i = 1; i < a.size(); ++i)
        result.push_back(mul(uint32_t(i % prime), a[i]));
    return result;
}

uint32_t BcDotCodeReedSolomon::evaluate(const Polynomial& a, uint32_t x) {
    uint32_t value = 0;
    for (size_t i = a.size(); i-- > 0;)
        value = add(mul(value, x), a[i]);
    return value;
}

BcDotCodeReedSolomon::Polynomial BcDotCodeReedSolomon::forneySyndromes(const Polynomial& syndromes,
                                                                       const std::vector<int>& erasureDegrees) {
    const Polynomial product = multiply(syndromes, locatorOf(erasureDegrees));
    const size_t first = erasureDegrees.size();
    // With as many erasures as syndromes nothing is left to locate errors with; the empty result
    // leads to the locator 1, that is, no errors.
    if (first >= syndromes.size())
        return {};
    return Polynomial(product.begin() + long(first), product.begin() + long(syndromes.size()));
}

// For one error of 2 at degree 0 the syndromes are 2, 2: the first step gives 1 - 2x, the second 1
// - x, whose root 1 is a^0.
bool BcDotCodeReedSolomon::berlekampMassey(const Polynomial& syndromes, Polynomial& locator) {
    locator = {1};
    Polynomial previous{1};
    for (size_t i = 0; i < syndromes.size(); ++i) {
        uint32_t discrepancy = syndromes[i];
        for (size_t j = 1; j < locator.size() && j <= i; ++j)
            discrepancy = add(discrepancy, mul(locator[j], syndromes[i - j]));
        previous.insert(previous.begin(), 0);
        if (discrepancy == 0)
            continue;
        Polynomial updated = subtract(locator, scale(previous, discrepancy));
        // The locator is about to lengthen, so its old form becomes the next correction term.
        // Dividing by its discrepancy here lets later steps scale by theirs alone.
        if (locator.size() < previous.size())
            previous = scale(locator, inverse(discrepancy));
        locator = std::move(updated);
    }
    // A zero top coefficient is no root to find.
    trim(locator);
    // Each unknown error uses up two syndromes: five can place two errors, not three.
    return 2 * (locator.size() - 1) <= syndromes.size();
}

std::vector<int> BcDotCodeReedSolomon::chienSearch(const Polynomial& locator, int length) {
    std::vector<int> degrees;
    for (int i = 0; i < length; ++i)
        if (evaluate(locator, power(-i)) == 0)
            degrees.push_back(i);
    return degrees;
}

bool BcDotCodeReedSolomon::errataMagnitudes(const Polynomial& syndromes, const std::vector<int>& errataDegrees,
                                            std::vector<uint32_t>& magnitudes) {
    const size_t count = errataDegrees.size();
    const Polynomial locator = locatorOf(errataDegrees);
    Polynomial cut = syndromes;
    // Higher syndromes cannot reach the evaluator's first count coefficients, the only ones kept.
    cut.resize(count, 0);
    Polynomial evaluator = multiply(cut, locator);
    evaluator.resize(count, 0);
    const Polynomial slope = derivative(locator);
    magnitudes.clear();
    for (const int degree : errataDegrees) {
        const uint32_t xInverse = power(-degree);
        const uint32_t numerator = evaluate(evaluator, xInverse);
        // An erased codeword whose true value is 0 needs no change and ends here.
        if (numerator == 0) {
            magnitudes.push_back(0);
            continue;
        }
        const uint32_t denominator = evaluate(slope, xInverse);
        if (denominator == 0)
            return false;
        // No further power of the locator enters because the syndromes start at a^1. With
        // syndromes 2, 2 and degree 0, the evaluator is 2 and the slope -1, giving back the error
        // 2.
        magnitudes.push_back(sub(0, mul(numerator, inverse(denominator))));
    }
    return true;
}

BcDotCodeReedSolomon::Result BcDotCodeReedSolomon::decode(const std::vector<uint32_t>& codewords, int checkCount,
                                                          const std::vector<int>& erasures) {
    const int n = int(codewords.size());
    if (checkCount < 0 || n < checkCount || n > maxCodewords || int(erasures.size()) > checkCount)
        return Failure::invalidInput;
    // The field helpers rely on reduced values; a larger one could wrap in sub.
    if (std::any_of(codewords.begin(), codewords.end(), [](uint32_t c) { return c >= prime; }))
        return Failure::invalidInput;
    Polynomial received(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        received[size_t(n - 1 - i)] = codewords[size_t(i)];
    std::set<int> erasureSet;
    for (const int index : erasures) {
        if (index < 0 || index >= n)
            return Failure::invalidInput;
        erasureSet.insert(n - 1 - index);
    }
    // A repeated index would count as two erasures but fill one position.
    if (erasureSet.size() != erasures.size())
        return Failure::invalidInput;
    const std::vector<int> erasureDegrees(erasureSet.begin(), erasureSet.end());
    // With the position at 0, its magnitude is the negated true codeword, so the subtraction below
    // restores it whatever was read there.
    for (const int degree : erasureDegrees)
        received[size_t(degree)] = 0;

    Polynomial syndromes(size_t(checkCount), 0);
    for (int j = 1; j <= checkCount; ++j)
        syndromes[size_t(j - 1)] = evaluate(received, power(j));

    Polynomial locator;
    if (!berlekampMassey(forneySyndromes(syndromes, erasureDegrees), locator))
        return Failure::uncorrectable;
    const std::vector<int> errorDegrees = chienSearch(locator, n);
    // Roots missing within the word mean an error pattern that does not fit it, so nothing is
    // corrected.
    if (errorDegrees.size() != locator.size() - 1)
        return Failure::uncorrectable;

    std::set<int> errataSet(erasureDegrees.begin(), erasureDegrees.end());
    errataSet.insert(errorDegrees.begin(), errorDegrees.end());
    const std::vector<int> errata(errataSet.begin(), errataSet.end());
    std::vector<uint32_t> magnitudes;
    if (!errataMagnitudes(syndromes, errata, magnitudes))
        return Failure::uncorrectable;
    for (size_t k = 0; k < errata.size(); ++k)
        received[size_t(errata[k])] = sub(received[size_t(errata[k])], magnitudes[k]);

    Corrected corrected;
    for (int i = 0; i < n - checkCount; ++i)
        corrected.data.push_back(received[size_t(n - 1 - i)]);
    // Erasures count even when their magnitude was 0, so a caller can subtract their number to get
    // the errors.
    corrected.correctedPositions = int(errata.size());
    return corrected;
}
