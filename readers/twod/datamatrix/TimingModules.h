#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProfileRuns.h"

#include <vector>

namespace zxing::datamatrix {

struct TimingEdgeInput {
    KbVector2<float> a;
    KbVector2<float> p;
    KbVector2<float> b;
    KbVector2<float> d;
    bool inverted = false;
};

struct TimingModules {
    bool found = false;
    std::vector<KbVector2<float>> centres;
};

// Whether a side traced outside the timing modules, or its refinement, may have them: some
// line beside it changes colour as often as locateTimingModules needs. A side along a bar's
// edge or over a solid or blank patch does not.
bool mayHoldTimingModules(const BitMatrix& image, KbVector2<float> corner, const std::vector<KbVector2<float>>& side);

// The module centres of a dotted timing edge traced as `polyline` (first point at
// the arm end where the edge starts), read a little inside the symbol at the offset
// whose count is a symbol dimension and whose modules alternate best.
TimingModules locateTimingModules(const BitMatrix& image, const TimingEdgeInput& corners,
                                  const std::vector<KbVector2<float>>& polyline);

} // namespace zxing::datamatrix
