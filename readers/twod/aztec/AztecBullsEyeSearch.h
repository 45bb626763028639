#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <optional>

namespace zxing::aztec {

// The pixel within `radius` of `seed` that looks most like the middle of a bull's-eye's centre
// module: along its row, its column and its diagonals the runs out to the third ring on either side (those
// every Aztec symbol has) are nearly equally long, and about as long each way. Nothing where no
// pixel there shows such runs. Where the data layers of a large symbol cross as many changes of
// colour as its rings, the deepest nest of rings can lie in them; this finds the rings by their
// shape instead.
std::optional<KbVector2<float>> findBullsEyeNear(const BitMatrix& image, KbVector2<float> seed, int radius);

}  // namespace zxing::aztec
