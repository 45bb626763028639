#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/qrcode/BcBorderTracer.h"
#include "readers/twod/qrcode/BcQrPatternEvidence.h"

#include <vector>

// Recovers missing finder patterns from known ones: rays along a known
// finder's edges run through the timing patterns, and a solid black run
// where a ray's regular transitions end marks the next finder's corner.
// Corner lists w and b are the corners of a finder's white ring's and black
// ring's outer borders, in one cyclic order.
class BcQrTimingSearch {
public:
    using Corners = std::vector<KbVector2<float>>;

    explicit BcQrTimingSearch(const zxing::BitMatrix& image);

    // 0 nothing, 1 the top-left corner at the ray's end, 2 also the corner
    // beyond the second timing pattern from there (side 0 the top-right,
    // side 1 the bottom-left).
    int findCornersFromOneRay(const Corners& ray, int side, BcQrPatternEvidence& evidence);
    // From a top-left finder's two timing rays: the top-right and
    // bottom-left corners.
    bool findCornersFromTwoRays(const Corners& rayOne, const Corners& rayTwo, BcQrPatternEvidence& evidence,
                                float spacingOne, float spacingTwo);
    bool searchFromEdge(const Corners& w, const Corners& b, BcQrFinderRole* role, size_t* rotation,
                        BcQrPatternEvidence& evidence, float moduleSize, int k);
    // Tries Q as the top-left finder, then P; rotates all four lists so that
    // corner 0 is each finder's own top-left corner.
    bool searchPairFromEdges(Corners& pw, Corners& pb, Corners& qw, Corners& qb, BcQrFinderRole* roleP,
                             float moduleSize, BcQrFinderRole* roleQ, BcQrPatternEvidence& evidence);
    bool searchAcross(const Corners& pw, const Corners& pb, const Corners& qw, const Corners& qb,
                      BcQrPatternEvidence& evidence, float moduleSize, int k);
    // Two diagonal finders: P bottom-left and Q top-right, or the other way.
    bool searchPairAcross(Corners& pw, Corners& pb, Corners& qw, Corners& qb, BcQrFinderRole* roleP,
                          float moduleSize, BcQrFinderRole* roleQ, BcQrPatternEvidence& evidence);

    const zxing::BitMatrix* image;
    BcBorderTracer tracer;

private:
    // A timing ray from start and the finder corner where it ends.
    bool rayToCorner(KbVector2<float> start, KbVector2<float> direction, int turn, BcQrFinderRole role,
                     BcQrPatternEvidence& evidence);
};
