#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zxing {

// A binarized profile: alternating runs, widths in samples. Colour 1 is the colour
// of the first run when firstIsColourOne is set.
struct ProfileRuns {
    bool firstIsColourOne = false;
    std::vector<uint16_t> widths;

    int colourOf(size_t run) const { return (firstIsColourOne ? 1 : 0) ^ int(run & 1); }
    // Adds one sample, merging it into the last run when the colour repeats.
    void appendSample(int colour);
};

// What the profile must look like: the fewest runs, and per end 0 (no constraint),
// 1 (the module just beyond that end is of colour 1) or 2 (it is of colour 0).
struct ProfileRunParameters {
    int32_t minRuns = 5;
    int32_t startHint = 0;
    int32_t endHint = 0;
};

// The centres of single modules along a profile of alternating modules, also where
// neighbours of one colour merged into a longer run: the walk predicts one module
// after the other from the median pitch and snaps back onto pair boundaries near
// its prediction. Centres ascending; false when the profile has no usable pitch.
bool analyzeProfileRuns(const ProfileRunParameters& parameters, const ProfileRuns& profile,
                        std::vector<float>& centres);

} // namespace zxing
