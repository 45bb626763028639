#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIVector.h"

#include <cstddef>

// The normalised (Pearson) cross-correlation of two byte vectors over chosen
// ranges, compared from their starts over the shorter length. The owner may
// move the ranges between runs; the vectors are borrowed and must outlive it.
class KbCrossCorrelate : public KbIAlgorithm {
public:
    // Ranges over the whole vectors, correlation 0.
    KbCrossCorrelate(const KbIVector<unsigned char>& first, const KbIVector<unsigned char>& second);

    // [begin, end) of each vector; ends beyond a vector stop at its size.
    void setFirstRange(size_t begin, size_t end);
    void setSecondRange(size_t begin, size_t end);

    bool hasValidInput() const override { return true; }
    // The correlation lies in [-1, 1].
    bool hasValidParameters() const override { return correlation_ >= -1.0f && correlation_ <= 1.0f; }
    // False, with correlation 0, when either range is empty; else the
    // correlation in [-1, 1], 0 when either range is constant.
    bool run() override;

    float correlation() const { return correlation_; }

private:
    const KbIVector<unsigned char>* first_;
    const KbIVector<unsigned char>* second_;
    size_t firstBegin_;
    size_t firstEnd_;
    size_t secondBegin_;
    size_t secondEnd_;
    float correlation_ = 0.0f;
};
