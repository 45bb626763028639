#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIVector.h"
#include "base/KbCrossCorrelate.h"

// Finds the shift at which two byte profiles match best by normalised
// cross-correlation. Shift s compares element i + s of the first vector with
// element i of the second (for s < 0, element i of the first with element
// i - s of the second), over the overlap from those starts; its distance is
// 1 - correlation, in [0, 2]. The vectors are borrowed.
class KbFindBestVectorAlignment : public KbIAlgorithm {
public:
    // Shift range [0, 0], no result yet.
    KbFindBestVectorAlignment(const KbIVector<unsigned char>& first, const KbIVector<unsigned char>& second)
        : first_(&first), second_(&second), correlation_(first, second) {}

    void setShiftRange(int minShift, int maxShift) {
        minShift_ = minShift;
        maxShift_ = maxShift;
    }

    // maxShift >= minShift.
    bool hasValidInput() const override { return maxShift_ >= minShift_; }
    // A run has found a best shift.
    bool hasValidParameters() const override { return bestDistance_ >= 0.0f && bestDistance_ <= 2.0f; }
    // Tries every shift of the range in increasing order and keeps the first
    // with the smallest distance. False when a shift leaves no overlap; true,
    // searching nothing, for an empty range.
    bool run() override;

    int bestShift() const { return bestShift_; }
    float bestDistance() const { return bestDistance_; }

private:
    const KbIVector<unsigned char>* first_;
    const KbIVector<unsigned char>* second_;
    KbCrossCorrelate correlation_;
    int minShift_ = 0;
    int maxShift_ = 0;
    float bestDistance_ = -1.0f;
    int bestShift_ = 0;
};
