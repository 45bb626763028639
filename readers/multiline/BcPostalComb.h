#pragma once

#include "base/KbVector2.h"
#include "readers/multiline/BcPostalBars.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <optional>
#include <vector>

class KbIImage;

// The comb that the bars of a 4-state postal code form along its tracker band, found on
// the grey image: every bar crosses the band, so along it the bars repeat at one pitch
// at any turn, even where blur has left them too faint to binarize.

// Samples along and across a frame lie this far apart, in pixels.
inline constexpr float bcPostalSampleStep = 0.5f;

// The grey levels of an image between its pixels; the image must outlive it.
class BcPostalGray {
public:
    explicit BcPostalGray(const KbIImage& image);
    float operator()(KbVector2<float> point) const;

private:
    BcScanlineSamplingLinear sampler_;
};

// A line s = offset + slope * t in a frame's along (t) and across (s) coordinates.
struct BcPostalLine {
    float offset = 0.0f;
    float slope = 0.0f;
};

struct BcWeightedPoint {
    float t;
    float s;
    float weight = 1.0f;
};

// The weighted least-squares line through the points; nothing when they do not spread along t.
std::optional<BcPostalLine> bcFitLine(const std::vector<BcWeightedPoint>& points);

// The comb's frequency along the frame's rows, in cycles per pixel, and the lines its
// tracker band may follow, the likeliest first.
struct BcPostalBandLines {
    float frequency = 0.0f;
    std::vector<BcPostalLine> lines;
};

// The comb within halfLength along and halfHeight across of the frame's origin, for a
// frame turned up to about ten degrees against the code; nothing where no comb of a pitch
// from 1.6 to 3.5 pixels stands out.
std::optional<BcPostalBandLines> bcFindPostalBandLines(const BcPostalGray& gray, const BcPostalFrame& frame,
                                                       float halfLength, float halfHeight);

// Pitch and phase of the bars along the tracker band: the centres of the bars lie at
// first + k * pitch.
struct BcPostalComb {
    float pitch = 0.0f;
    float first = 0.0f;
};

// The comb in a profile along the band, its samples bcPostalSampleStep apart from
// `firstAlong`, near the frequency given: refined by how the comb's phase drifts from
// stretch to stretch. Nothing without a comb at a pitch from 1.6 to 3.5 pixels.
std::optional<BcPostalComb> bcCombAlong(const std::vector<float>& profile, float firstAlong, float frequency);
