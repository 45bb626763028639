#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <cstdint>
#include <vector>

namespace zxing::datamatrix {

struct LCornerParameters {
    // Gap allowed along the direction between merged collinear segments, as a
    // fraction of their summed length.
    float segmentGapFactor;
    // Distance allowed between the meeting ends of two corner segments, as a fraction
    // of their summed length, and its upper limit in pixels.
    float cornerGapFactor;
    float cornerGapLimit;
    // How far beyond an arm end a further segment may lie, as a fraction of the arms.
    float armReachFactor;
    bool mirrored = false;
    bool colorInverted = false;
    uint64_t orientationBins = 8;
    // Scanlines, twice as far apart, over the whole image rather than its middle
    // half: for a region that holds the symbol off its centre.
    bool wholeImage = false;
    // Boundary traces also follow a boundary that shifts two pixels in one step, as
    // a ragged edge at a slant does.
    bool twoPixelSteps = false;
};

// For the Data Matrix modes that tolerate rougher finders, and for the default mode.
LCornerParameters tolerantLCornerParameters();
LCornerParameters tightLCornerParameters();

// One fitted piece of a dark/light boundary, dark side on the left walking S to E.
struct EdgeSegment {
    KbVector2<float> start;
    KbVector2<float> end;
    KbVector2<float> normal;
    KbVector2<float> direction;
    float offset = 0;
    float tStart = 0;
    float tEnd = 0;
    float length = 0;

    static EdgeSegment between(KbVector2<float> start, KbVector2<float> end);
};

// The solid L of a symbol: corner P and arm ends A and B; for an upright dark
// symbol A tops the left arm and B ends the bottom arm.
struct LCornerCandidate {
    KbVector2<float> a;
    KbVector2<float> p;
    KbVector2<float> b;
    // The corner turns the way a light L on dark ground does.
    bool inverted = false;
};

// `transposed` is the image's transpose: the scanlines down its columns run along its rows. A
// caller that looks at the image more than once makes it once.
std::vector<LCornerCandidate> findLCornerCandidates(const LCornerParameters& parameters, const BitMatrix& image,
                                                    const BitMatrix& transposed);
// Lengthens both arms as far as the solid finder reaches beside them.
void extendCornerArms(const BitMatrix& image, LCornerCandidate& candidate);
bool probeForColour(const BitMatrix& image, KbVector2<float> point, bool wantSet, KbVector2<float> step);
float distancePointToSegment(KbVector2<int> a, KbVector2<int> b, KbVector2<int> p);
bool segmentsCoincide(const EdgeSegment& a, const EdgeSegment& b, float tolerance);

} // namespace zxing::datamatrix
