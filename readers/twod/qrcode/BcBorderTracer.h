#pragma once

#include "readers/twod/BinaryEdgeTracer.h"
#include "readers/twod/BitMatrix.h"

#include <optional>
#include <vector>

// Ray scans and short border traces over a binarized QR symbol: timing
// transitions along a ray, the finder corner where a ray's timing pattern
// ends, one traced corner per ray point, and module counts along timing paths.
class BcBorderTracer {
public:
    struct RayCorner {
        std::vector<KbVector2<float>> contour;
        size_t index = 0;  // the corner's place in the contour
    };

    explicit BcBorderTracer(const zxing::BitMatrix& image);

    // Bit value of scan flags: collect the last black pixel of each black run.
    static constexpr int lastBlackOfRun = 1;
    // Bit value of scan flags: collect the first black pixel of each black run.
    static constexpr int firstBlackOfRun = 2;

    // Walks from start along the unit direction while the transitions stay
    // regularly spaced; the collected points, or nothing for fewer than two
    // points or a corrected run count of 1 or less. runCount and rmsStep are
    // written in either case.
    std::optional<std::vector<KbVector2<float>>> scanTransitionsAlongRay(KbVector2<float> start,
                                                                         KbVector2<float> unitDirection, int flags,
                                                                         int& runCount, float& rmsStep);
    // The black run that starts at the ray's last point, up to 7 module sizes
    // along the ray: its last step, its length from that point, and whether it
    // is as long as a finder's edge (3.5 to 9.1 module sizes, both exclusive).
    // Nothing for fewer than four ray points.
    struct BlackRun {
        int lastStep = -1;
        float length = 0;
        bool inRange = false;
    };
    std::optional<BlackRun> measureBlackRunBeyondRay(const std::vector<KbVector2<float>>& rayPoints,
                                                     float moduleSize) const;
    // A solid black run of 3.5 to 9.1 module sizes beyond the ray's last
    // point (a finder's edge), traced there; the contour and its corner.
    std::optional<RayCorner> findCornerBeyondRay(const std::vector<KbVector2<float>>& rayPoints, int turn,
                                                 float moduleSize);
    // One traced corner per ray point; nothing when any trace or corner fails.
    std::optional<std::vector<KbVector2<float>>> traceCornersFromRayPoints(
        const std::vector<KbVector2<float>>& rayPoints, int turn, int mode, float moduleSize);

    const zxing::BitMatrix* image;
    zxing::common::detector::BinaryEdgeTracer edgeTracer;
    float runTolerance = 0;     // 0: spacing may change freely from run to run
    float moduleTolerance = 0.5f;  // 0: spacing need not match moduleSize
    float moduleSize = 0;       // 0: unknown

private:
    std::optional<size_t> selectCornerForRay(const std::vector<KbVector2<float>>& contour, KbVector2<float> direction,
                                             int flag) const;
};

// Direction vocabulary of the ray scans. The side code is 0 towards -y, 1
// towards +x, 2 towards +y, 3 towards -x.
struct BcRayAngleAndSide {
    float angle = 0;  // degrees in (-90, 90)
    int side = 0;
};
BcRayAngleAndSide rayAngleAndSide(KbVector2<float> direction);
bool isNearAxisAngle(float angle);
// Quadrant of the direction (0: +x -y, 1: +x +y, 2: -x +y, 3: otherwise), or
// the one before it with flag 1: which extreme coordinate marks the corner.
int diagonalCornerMode(KbVector2<float> direction, int flag);
// The middle one of the contour points (point 0 excluded) with the least x
// (mode 0), least y (1), greatest x (2) or greatest y (3).
std::optional<size_t> medianExtremeIndex(const std::vector<KbVector2<float>>& contour, int mode);
std::optional<size_t> cornerIndexOnContour(const std::vector<KbVector2<float>>& contour, int mode, int side,
                                           float angle);

// Two paths from one origin along a QR symbol's timing patterns.
struct TimingModulePaths {
    KbVector2<float> origin;
    KbVector2<float> endOne;
    KbVector2<float> endTwo;
    std::vector<KbVector2<float>> throughOne;
    std::vector<KbVector2<float>> throughTwo;
};
// The symbol dimension the two timing paths agree on (modules counted + 12).
std::optional<int> countTimingModules(const TimingModulePaths& paths, const zxing::BitMatrix& image);
