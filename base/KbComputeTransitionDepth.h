#pragma once

#include "base/KbBitMatrix.h"
#include "base/KbMatrix.h"
#include "base/KbRectangle.h"

#include <optional>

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

    // The smallest window of samples (columns and rows of samples) outside which every sample
    // has the first sample's colour, the ground's, grown by a sample of ground on each side
    // where the image has one; nothing when every sample has it. Outside the window every depth
    // is the ground's colour bit, and the window's border stands for the image's:
    // computeWindowUnlessShallow gives the depths compute gives there.
    std::optional<KbRectangle<int>> windowWithinPlainGround(const KbBitMatrix& bits) const;

    // As computeUnlessShallow, over the samples of such a window only, into depth: a matrix of
    // the window's size whose storage the caller keeps (every element is written), row 0,
    // column 0 the window's first sample. deepest receives the largest depth, of the top-down
    // pass alone when shallow. Refused for fewer than three samples either way.
    Outcome computeWindowUnlessShallow(const KbBitMatrix& bits, const KbRectangle<int>& window, int shallowLimit,
                                       KbMatrix<unsigned char>& depth, int& deepest) const;

private:
    bool singleDirection_ = false;
    int step_ = 1;
};
