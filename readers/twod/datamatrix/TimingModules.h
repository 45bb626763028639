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
    std::vector<KbVector2<float>> centres;
    // Lower where the modules alternate better.
    float score = 0;
};

// Whether a side traced outside the timing modules, or its refinement, may have them: some
// line beside it changes colour as often as locateTimingModules needs. A side along a bar's
// edge or over a solid or blank patch does not.
bool mayHoldTimingModules(const BitMatrix& image, KbVector2<float> corner, const std::vector<KbVector2<float>>& side);

// The module centres of a dotted timing edge traced as `polyline` (first point at
// the arm end where the edge starts), read at several offsets a little inside the symbol:
// one reading per count that is a symbol dimension, the one whose modules alternate best
// first. Under perspective a line read too deep or too shallow can miss or add modules
// where they are narrow, so the best alternation alone may not give the symbol's count.
std::vector<TimingModules> locateTimingModules(const BitMatrix& image, const TimingEdgeInput& corners,
                                               const std::vector<KbVector2<float>>& polyline);

} // namespace zxing::datamatrix
