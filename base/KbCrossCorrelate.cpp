/*
 * Computes the Pearson correlation of two byte ranges from integer sums gathered in one pass, and
 * switches to double for the final formula. The constructor and the range setters store pointers
 * and bounds without checking them; run() clips the ends against the vectors' sizes at that
 * moment. Each run resets the correlation before anything else, so a failed run leaves 0 and not
 * the previous result.
 */
#include "base/KbCrossCorrelate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

KbCrossCorrelate::KbCrossCorrelate(const KbIVector<unsigned char>& first, const KbIVector<unsigned char>& second)
    : first_(&first), second_(&second), firstBegin_(0), firstEnd_(first.size()), secondBegin_(0),
      secondEnd_(second.size()) {}

void KbCrossCorrelate::setFirstRange(size_t begin, size_t end) {
    firstBegin_ = begin;
    firstEnd_ = end;
}

void KbCrossCorrelate::setSecondRange(size_t begin, size_t end) {
    secondBegin_ = begin;
    secondEnd_ = end;
}

bool KbCrossCorrelate::run() {
    correlation_ = 0.0f;
    const size_t firstEnd = std::min(firstEnd_, first_->size());
    const size_t secondEnd = std::min(secondEnd_, second_->size());
    if (firstBegin_ >= firstEnd || secondBegin_ >= secondEnd)
        return false;
    // Unequal ranges are cut to the shorter: [0, 10) against [4, 8) compares elements 0..3 with
    // 4..7.
    const size_t n = std::min(firstEnd - firstBegin_, secondEnd - secondBegin_);
    const unsigned char* a = first_->data() + firstBegin_;
    const unsigned char* b = second_->data() + secondBegin_;
    // 64-bit sums hold any vector that fits in memory.
    uint64_t sumA = 0, sumAA = 0, sumB = 0, sumBB = 0, sumAB = 0;
    for (size_t i = 0; i < n; ++i) {
        sumA += a[i];
        sumAA += uint32_t{a[i]} * a[i];
        sumB += b[i];
        sumBB += uint32_t{b[i]} * b[i];
        sumAB += uint32_t{a[i]} * b[i];
    }
    // n * variance and n * covariance; exact in double up to a few hundred
    // thousand samples and accurate to far below float precision beyond.
    const double count = static_cast<double>(n);
    // For a = {1, 3} and b = {2, 6} the spreads are 2 * 10 - 4 * 4 = 4 and 2 * 40 - 8 * 8 = 16,
    // the covariance term is 2 * 20 - 4 * 8 = 8, and 8 / sqrt(4 * 16) gives 1.
    const double spreadA = count * static_cast<double>(sumAA) - static_cast<double>(sumA) * static_cast<double>(sumA);
    const double spreadB = count * static_cast<double>(sumBB) - static_cast<double>(sumB) * static_cast<double>(sumB);
    // A constant range has spread 0 and would divide by zero; skipping it leaves the correlation
    // at 0.
    if (spreadA > 0 && spreadB > 0) {
        const double covariance =
            count * static_cast<double>(sumAB) - static_cast<double>(sumA) * static_cast<double>(sumB);
        correlation_ = static_cast<float>(covariance / std::sqrt(spreadA * spreadB));
    }
    // Rounding can carry a perfect match just past 1, which hasValidParameters() would reject.
    correlation_ = std::clamp(correlation_, -1.0f, 1.0f);
    return true;
}
