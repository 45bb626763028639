#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BcGrayView.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/GridSampler.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/maxicode/BitMatrixParser.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Finds a MaxiCode symbol around its bull's-eye and samples its 30 x 33 hexagonal
// modules. Grid point (x, y) is column x of row y with odd rows half a module to
// the right; rows are one unit apart although they lie sqrt(3)/2 modules apart.
namespace zxing::maxicode {

using Points = std::vector<KbVector2<float>>;

// The grid positions of the symbol's outer corners: top-right, bottom-right,
// bottom-left, top-left.
inline constexpr std::array<KbVector2<float>, 4> symbolGridCorners = {
    KbVector2<float>{symbolColumns - 0.5f, -0.5f},
    KbVector2<float>{symbolColumns - 0.5f, symbolRows - 0.5f},
    KbVector2<float>{-0.5f, symbolRows - 0.5f},
    KbVector2<float>{-0.5f, -0.5f},
};

inline constexpr KbVector2<float> bullsEyeGridCentre{14, 16};
// The radius in modules of the ring border traced at the fifth change of colour: the light
// ring's outer border, where the ring points of a bull's-eye lie.
inline constexpr float ringRadius = (symbolColumns - 1) * 3.2f / 25.5f;

// Samples a grid that runs off the image, as a symbol does whose region was cut too
// tight: points outside read the nearest border pixel and the codewords' correction
// deals with the modules lost. Points that are not finite fail the grid.
class ClampingGridSampler : public GridSampler {
public:
    bool checkAndNudgePoints(const BitMatrix& image, std::vector<float>& points) const override;
};

// The light centre and four ends of the axes of the bull's-eye's outer ring border.
struct BullsEye {
    KbVector2<float> centre;
    Points ring;
};

// Looks for the bull's-eye from a hint point, within 31 % of the image around it. Where
// the rings are crossed but the outer ring's border runs on into print, nothing is found
// and ringRunsIntoPrint, when given, is set: a closer look may part the ring from it.
std::optional<BullsEye> findBullsEye(const BitMatrix& image, KbVector2<float> hint,
                                     bool* ringRunsIntoPrint = nullptr);
// The four axis ends of the ellipse fitted to a closed contour; nothing below 5 points.
std::optional<Points> fitRing(const Points& contour);
// fitRingBorderFromRays with the ring border and reach of findBullsEye: the ring met by
// rays all round, where the traced border leaks through gaps in the rings or into print.
std::optional<Points> fitRingFromRays(const BitMatrix& image, KbVector2<float> centre);

// The grid-to-image map that puts the ring border on the bull's-eye, the symbol
// turned by angle degrees about the centre; a scale above 1 stands for a ring drawn
// wider (x) or taller (y) than the nominal one relative to the modules.
Ref<PerspectiveTransform> ringTransform(const BullsEye& bullsEye, float angle, KbVector2<float> scale = {1, 1});

// A turn and ring scale that fit the grid of modules round the bull's-eye.
struct CoarsePose {
    float angle = 0;
    KbVector2<float> scale{1, 1};
    // The rotation pattern that agrees best.
    int rotation = 0;
};
// Dark minus light points of a small hexagonal patch of 19 points round a grid point;
// points outside the image count nothing.
int patchScore(const BitMatrix& image, KbVector2<float> gridPoint, const PerspectiveTransform& transform);

// Whether the bull's-eye's rings are nested round its centre: the fitted ring is
// centred on it, and rays in eight directions meet the ring's border at the fifth
// change of colour where the fitted ring lies. A cheap test that noise and print
// seldom pass, asked before the costly searches.
bool ringsAreConcentric(const BitMatrix& image, const BullsEye& bullsEye);

// Fixes the symbol's rotation from the 18 orientation modules round the bull's-eye.
struct OrientationFinder {
    explicit OrientationFinder(const BitMatrix& image) : image(image) {}

    // The turn from the six heads of the orientation clusters, the rotation from the
    // 18 modules read one pixel each, then the refined module positions.
    bool find(const BullsEye& bullsEye);
    // Of the turns 0, 5 .. 55 degrees, the one whose cluster heads show the dark and
    // light pattern of the orientation modules most clearly.
    std::optional<float> findCoarseAngle(const BullsEye& bullsEye) const;
    // The rotation whose pattern the 18 orientation modules match within two modules.
    bool findRotation(const PerspectiveTransform& transform);

    // The slower search for symbols whose modules are a few pixels: the turn and ring
    // scale that make the modules round the bull's-eye most uniform, the rotation read
    // from patches and, where no pattern matches well, the one that agrees best.
    // stretchedRings: rings far off the nominal size against the modules, and more so one
    // way than the other, are sought as well, at several times the cost.
    bool findByModulePatches(const BullsEye& bullsEye, bool stretchedRings = false);
    std::optional<CoarsePose> findCoarsePose(const BullsEye& bullsEye, bool stretchedRings = false) const;
    bool findRotationByPatches(const PerspectiveTransform& transform);

    // The orientation modules as bits, bit 17 module 0, a set bit dark, read a pixel
    // or a patch each; nothing when one lies outside the image.
    std::optional<uint32_t> readOrientationModules(const PerspectiveTransform& transform, bool byPatches) const;

    void refinePoints(const PerspectiveTransform& transform);
    Ref<PerspectiveTransform> gridTransform() const;

    const BitMatrix& image;
    // The grey picture the image was binarized from, where findCoarsePose scores the modules.
    BcGrayView grey;
    // Image positions of the orientation modules in canonical order.
    Points points;
    int rotation = 0;
};

// Walks the symbol's four corners out to its outline.
class BoundingBoxDetector {
public:
    explicit BoundingBoxDetector(const BitMatrix& image) : image_(image) {}

    // fineThreshold: the dark share the final walks tolerate on the outline.
    bool detect(const PerspectiveTransform& transform, float fineThreshold = 0.015f);
    // Moves p toward q to the first point whose lines toward the neighbours are
    // mostly light (dark share at most threshold).
    bool pushCorner(KbVector2<float>& p, KbVector2<float> q, const Points& neighbours, float threshold) const;
    // The opposite walk: to the first point whose lines are darker than threshold.
    bool pullCorner(KbVector2<float>& p, KbVector2<float> q, const Points& neighbours, float threshold) const;
    Ref<PerspectiveTransform> gridTransform() const;
    // Top-right, bottom-right, bottom-left, top-left in the image; empty until detect succeeds.
    const Points& corners() const { return corners_; }

private:
    bool walk(KbVector2<float>& p, KbVector2<float> q, const Points& neighbours, float threshold, bool push) const;

    const BitMatrix& image_;
    Points corners_;
};

// The grid-to-image map through the four symbol corners of a detection (top-right
// first), the corners turned by degrees and scaled about their centre, then shifted.
Ref<PerspectiveTransform> nudgedCornerTransform(const Points& corners, float scale, float degrees,
                                                KbVector2<float> shift);
// The grid-to-image map through four symbol corners, top-right first; null for any
// other number of corners.
Ref<PerspectiveTransform> cornerTransform(const Points& corners);

class Detector : public Counted {
public:
    // The image must outlive the detector; the search starts at its centre.
    explicit Detector(const BitMatrix& image)
        : image_(image), hint_{float(image.getWidth() / 2), float(image.getHeight() / 2)} {}
    Detector(const BitMatrix& image, KbVector2<float> hint) : image_(image), hint_(hint) {}

    // The sampled modules and the four corners, top-right first; null when no
    // symbol is found.
    Ref<DetectorResult> detect() const;
    // The same round a bull's-eye already found: oriented by the orientation modules
    // and outlined by its corners.
    static Ref<DetectorResult> detectAround(const BitMatrix& image, const BullsEye& bullsEye);
    // Round a bull's-eye, oriented by the module patches; an outline that cannot be
    // walked leaves the grid fitted on the orientation modules.
    // With a grey picture the turn and ring scale are fitted there.
    // With stretchedRings the rings may be far off their nominal size against the modules
    // (see OrientationFinder::findByModulePatches).
    static Ref<DetectorResult> detectByModulePatches(const BitMatrix& image, const BullsEye& bullsEye,
                                                     const BcGrayView& grey = {}, bool stretchedRings = false);

private:
    const BitMatrix& image_;
    KbVector2<float> hint_;
};

} // namespace zxing::maxicode
