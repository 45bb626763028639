#include "readers/sharp1d/CodabarStartMatcher.h"

#include <algorithm>
#include <cmath>

float codabarStartStopInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    // A to D all begin with a narrow bar and have a wide space as their fourth
    // element; of their other spaces one is narrow and one wide, and of their
    // other bars exactly one is wide.
    if (runIndex + 7 > waveform.runCount())
        return 0.0f;
    const auto run = [&waveform, runIndex](std::size_t k) { return static_cast<int>(waveform.run(runIndex + k)); };
    const int narrowBar = run(0);
    const int wideBar = std::max({run(2), run(4), run(6)});
    const int narrowSpace = std::min(run(1), run(5));
    const int wideSpace = run(3);
    const float spread = static_cast<float>(narrowBar + wideBar - narrowSpace - wideSpace) * 0.25f;
    // Edges fall on whole samples: a spread under half a sample is their rounding,
    // which at 1.5 samples per module would push a narrow space of 2 over the limit.
    return std::fabs(spread) < 0.5f ? 0.0f : spread;
}
