#pragma once

#include "base/KbVector2.h"

#include <vector>

// Which corner of the symbol a finder pattern occupies.
enum class BcQrFinderRole : int { topRight = 0, topLeft = 1, bottomLeft = 2 };

struct BcQrFinderPoint {
    KbVector2<float> point;
    BcQrFinderRole role = BcQrFinderRole::topLeft;
};

// Four corners of a finder's white ring's outer border, mapped in order to
// the finder's module offsets (1, 1), (6, 1), (6, 6), (1, 6).
struct BcQrFinderSquare {
    std::vector<KbVector2<float>> corners;
    BcQrFinderRole role = BcQrFinderRole::topLeft;
};

// What the one- and two-finder searches learnt of a symbol, for sampling.
struct BcQrPatternEvidence {
    std::vector<BcQrFinderPoint> innerCorners;  // the finder corner facing the symbol's centre
    std::vector<BcQrFinderPoint> centres;
    std::vector<BcQrFinderSquare> squares;
    float moduleSize = 0;
    int dimension = 0;  // 0 until known
};

// Dimension and module size known (a NaN size passes) and one square seen.
inline bool isEvidenceUsable(const BcQrPatternEvidence& e) {
    return e.dimension != 0 && e.moduleSize != 0 && !e.squares.empty();
}
