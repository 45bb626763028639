#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbMatrix.h"

// For samples of a binarised image, the least number of black/white changes
// that separate each sample from the image border. Border samples hold their
// colour bit; inner values keep the parity of their sample's colour (odd for
// black).
class KbComputeTransitionDepth {
public:
    KbComputeTransitionDepth() = default;

    // Only the top-down pass when set.
    void setSingleDirection(bool singleDirection) { singleDirection_ = singleDirection; }
    // Sampling step in pixels.
    void setStep(int step) { step_ = step; }

    bool hasValidInput() const { return true; }
    bool hasValidParameters() const { return true; }

    // Replaces depth by a new ceil(height / step) x ceil(width / step)
    // matrix. False, depth untouched, for fewer than three samples either way
    // or a step below 1.
    bool compute(const KbBitMatrix& bits, KbMatrix<unsigned char>& depth) const;

    enum class Outcome { refused, shallow, computed };
    // As compute, but when no depth of the top-down pass exceeds shallowLimit it stops there
    // and says shallow: the bottom-up pass only lowers depths, so none exceeds the limit, and
    // depth holds the top-down pass's values. Callers that look for deep samples only are
    // spared the second pass on images without any.
    Outcome computeUnlessShallow(const KbBitMatrix& bits, int shallowLimit, KbMatrix<unsigned char>& depth) const;

    // The largest depth of a matrix compute filled; 0 for an empty one.
    static int deepest(const KbMatrix<unsigned char>& depth);

private:
    bool singleDirection_ = false;
    int step_ = 1;
};
