#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <optional>
#include <vector>

namespace zxing::datamatrix {

// The L finder as estimated: first arm end P, corner C, second arm end Q.
struct BcLCornerEstimate {
    KbVector2<float> p;
    KbVector2<float> c;
    KbVector2<float> q;
    bool inverted = false;
};

// The two timing sides traced from the arm ends, each ending at the fourth corner.
struct BcLCornerArms {
    std::vector<KbVector2<float>> sideOne;
    std::vector<KbVector2<float>> sideTwo;
    KbVector2<float> p;
    KbVector2<float> c;
    KbVector2<float> q;
    KbVector2<float> fourthCorner;
    bool inverted = false;
};

// The sides traced from the arm ends and refined onto the symbol's outer border;
// the fourth corner is where the traced sides meet, or the parallelogram corner
// P + Q - C when a side cannot be traced. Nothing when a side's border is not found,
// or when a side changes colour too seldom to hold timing modules.
std::optional<BcLCornerArms> findLCornerArms(const BitMatrix& image, const BcLCornerEstimate& estimate);

// Each piece of a traced side replaced by the border segment found in a band 4
// pixels wide beside it, away from the corner: two points per piece, the last
// vertex first pulled onto the line of the piece before it. Empty when a piece has
// no border.
std::vector<KbVector2<float>> refineSideSegments(const BitMatrix& image, const BcLCornerEstimate& estimate,
                                                 std::vector<KbVector2<float>>& points);

// A polyline just outside the symbol, along its timing modules, from `start` in
// pieces that follow the side's bends; nothing when it runs out of the image early.
std::optional<std::vector<KbVector2<float>>> traceSideFromArmEnd(const BitMatrix& image, KbVector2<float> start,
                                                                 KbVector2<float> offsetDirection,
                                                                 KbVector2<float> walkDirection, bool colour,
                                                                 float length);

} // namespace zxing::datamatrix
