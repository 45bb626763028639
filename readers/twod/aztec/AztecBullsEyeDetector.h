#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <optional>
#include <vector>

namespace zxing::aztec {

// Finds the bull's-eye of an Aztec symbol near a centre estimate: the true centre,
// compact or full-range, and the square through the middle of the mode-message ring.
class AztecBullsEyeDetector {
public:
    using Ring = std::vector<KbVector2<float>>;

    // The image must outlive the detector.
    AztecBullsEyeDetector(const BitMatrix& image, KbVector2<float> start);

    // changesLost counts the centre's rings that blur ran into the centre module, as it does
    // at under two pixels a module: the ring borders then lie so many changes of colour
    // nearer, and an odd count turns the centre's colour.
    bool detect(int changesLost = 0);

    // The border of the uniform region holding the point, found through the nearest
    // change of colour along the axes within half the search extents; nothing for a border
    // far longer than a centre module's so near would have.
    std::optional<Ring> findInnermostContour(KbVector2<float> point) const;
    // The quadrilateral fitted to the border reached just before the n-th change of
    // colour on the row from the point to the right image edge.
    std::optional<Ring> traceRingFromRay(int n, KbVector2<float> point) const;
    std::optional<Ring> fitRing(const Ring& contour) const;

    // Corner-by-corner midpoints, b's corners paired with a's by the cyclic shift
    // with the least squared distance; a's order is kept.
    static Ring averageRings(const Ring& a, const Ring& b);
    static Ring scaleRing(KbVector2<float> centre, const Ring& ring, float factor);
    // The ring grown by factor about its middle under the perspective its four corners
    // fix, where a tilted symbol narrows further with every module outwards; a ring of
    // another size is returned unchanged.
    static Ring growRing(const Ring& ring, float factor);

    const BitMatrix& image;
    KbVector2<float> start;
    KbVector2<float> centre;
    Ring ring;
    // The mode-message square of a compact symbol, also when detect chose full-range.
    Ring compactRing;
    // The same two rings grown under the perspective of the traced rings: a second
    // reading of the mode message for tilted symbols, whose corners these place better
    // but noisy traces place worse.
    Ring perspectiveRing;
    Ring perspectiveCompactRing;
    int searchWidth;
    int searchHeight;
    bool compact = true;
    bool centreIsLight = false;

private:
    // Whether every edge of the probe ring is as dark as the centre's colour demands.
    bool probeMatchesCentre(const Ring& probe) const;
};

}  // namespace zxing::aztec
