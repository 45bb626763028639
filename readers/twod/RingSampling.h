#pragma once

#include "base/KbVector2.h"
#include "readers/twod/PixelLine.h"

#include <optional>
#include <vector>

// Tools for reading bulls-eye symbols from the centre outwards. Angles are in degrees
// and point along (cos a, -sin a) in image coordinates: counter-clockwise on screen.
namespace zxing {

KbVector2<float> pointOnCircle(KbVector2<float> centre, float angle, float radius);
// count points at angles startAngle + i * 360 / count; empty for count <= 0.
std::vector<KbVector2<float>> pointsOnCircle(int count, KbVector2<float> centre, float startAngle, float radius);

// The middle of the deepest nest of rings: the point the most changes of colour
// separate from the image border, sampling every step-th pixel; the largest such
// area when there are several. With no point deeper than four changes, the middle of
// an image sampled at every pixel (one small enough to be the symbol itself), nothing
// for a larger one.
std::optional<KbVector2<float>> findDeepestRingCentre(const BitMatrix& image, int step);

// The four corners of a quadrilateral fitted to the contour within two pixels; nothing otherwise.
std::optional<std::vector<KbVector2<float>>> fitQuadrilateralRing(const std::vector<KbVector2<float>>& contour);
// The border of the black or white area holding start, as BinaryEdgeTracer walks it; nothing
// where the walk does not come round within maxSteps steps (-1: any number).
std::optional<std::vector<KbVector2<float>>> traceClosedBorder(const BitMatrix& image, KbVector2<int> start,
                                                               int maxSteps);
// The steps a walk round a ring whose border lies reach pixels from its centre may take, at
// stepsPerReach a pixel, with room for a ring that blur merged with its neighbours.
int ringTraceBudget(int stepsPerReach, int reach);
// The border reached just before the n-th colour change on start's row to the right, fitted
// as above. start must lie where a PixelLine can begin. With stepsPerReach, a border whose walk
// takes more steps than ringTraceBudget gives for the distance from start to the change is no
// ring around start, and its walk stops there: the walk round a large patch of other print
// costs the most.
std::optional<std::vector<KbVector2<float>>> traceQuadrilateralRing(const BitMatrix& image, KbVector2<float> start,
                                                                    int n, int stepsPerReach = 0);

// Walks a ray module by module and reports module boundaries; missing transitions
// are replaced by positions extrapolated from the mean module length so far.
class SynchronizationPatternDetector : public Counted {
public:
    // The ray between the line's first and last step.
    SynchronizationPatternDetector(const PixelLine& line, int moduleCount);
    // The ray from the centre moduleCount modules of moduleSize pixels along the angle.
    SynchronizationPatternDetector(const BitMatrix& image, int moduleCount, KbVector2<float> centre, float angle,
                                   float moduleSize);

    bool isValid() const { return stepCount_ > 0 && moduleCount_ > 0; }
    // Advances n module boundaries and returns the boundary point: the midpoint of
    // the last pixel before it and the first after it.
    KbVector2<float> sampleRing(int n);
    void reset();

    // The sum of squared differences of the inner runs from the expected length; the
    // first run and the one reaching the end are not scored. Infinite for a line
    // without a change of colour.
    static float transitionCost(const PixelLine& line, float expectedRun);
    // The angle within centreAngle +- angleSpan, in steps of angleStep, whose ray has
    // the most regular module runs; the mean offset of ties. With bothSides the rays
    // are diameters through the centre.
    static float scanAngles(const BitMatrix& image, int moduleCount, bool bothSides, KbVector2<float> centre,
                            float centreAngle, float angleStep, float angleSpan, float moduleSize);

private:
    void computeRunLimits();

    KbVector2<float> start_;
    KbVector2<float> end_;
    PixelLine line_;
    int moduleCount_;
    float moduleSize_ = 0;
    int minRun_ = 0;
    float maxRun_ = 0;
    int boundariesFound_ = 0;
    int stepCount_ = 0;
    int position_ = 0;
    int firstBoundary_ = 0;
};

} // namespace zxing
