#pragma once

#include "base/KbIImage.h"
#include "base/KbVector2.h"

#include <cstddef>
#include <vector>

namespace zxing::maxicode {

// Where the centres of concentric rings lie in a grey picture, within reach pixels of the hint
// (both in pixel edges), the likeliest first and at most maxCount of them. Seen at two pixels a
// module, obliquely, the rings are a pixel or so wide: the binarization joins them to print,
// while in the grey each of their edges still points at the centre. Every clear edge votes
// along its gradient, both ways, out to ringReach pixels; the rings' edges meet at their centre,
// those of print and noise spread their votes. Costs some fifty additions per pixel round the
// hint; grey that is plainly noise, its pixels unrelated to their neighbours, casts none.
// A centre gathers at least leastVotes votes over three by three pixels.
std::vector<KbVector2<float>> findRingCentresInGrey(const KbIImage& image, KbVector2<float> hint, float reach,
                                                    float ringReach, std::size_t maxCount, int leastVotes = 0);

} // namespace zxing::maxicode
