#pragma once

#include "base/KbVector2.h"
#include "readers/multiline/BcPostalBars.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <optional>
#include <span>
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
    // The grey level at each point into the value of the same index.
    void operator()(std::span<const KbVector2<float>> points, std::span<float> values) const;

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
// from 1.6 to 3.5 pixels stands out, nor, failing that, one from 3 to 5 pixels.
std::optional<BcPostalBandLines> bcFindPostalBandLines(const BcPostalGray& gray, const BcPostalFrame& frame,
                                                       float halfLength, float halfHeight);

// Where the bars lie along the tracker band: their centres are the points t at which
// cycles(t) = phase + frequency * t / (1 - bend * t) is a whole number. That is a comb of
// one pitch seen in perspective: seen obliquely, a code's pitch shrinks along it by the
// square of 1 - bend * t; upright, bend is 0.
struct BcPostalComb {
    float frequency = 0.0f;
    float bend = 0.0f;
    float phase = 0.0f;

    float cyclesAt(float t) const { return phase + frequency * t / (1.0f - bend * t); }
    float frequencyAt(float t) const { return frequency / ((1.0f - bend * t) * (1.0f - bend * t)); }
    float pitchAt(float t) const { return 1.0f / frequencyAt(t); }
    // Where cycles(t) is the whole number given.
    float centreOf(float cycle) const;
    // The bar centres in [from, to], in order, as far as the pitch stays within a quarter
    // and four times that at 0.
    std::vector<float> centres(float from, float to) const;
};

// The comb in a profile along the band, its samples bcPostalSampleStep apart from
// `firstAlong`, near the comb guessed: the frequency of stretch after stretch gives how
// the pitch changes along the profile, the drift of the comb's phase from stretch to
// stretch refines that. Nothing without a comb whose pitch in the middle of where it is
// found lies from 1.6 to 5 pixels.
std::optional<BcPostalComb> bcCombAlong(const std::vector<float>& profile, float firstAlong, const BcPostalComb& guess);
