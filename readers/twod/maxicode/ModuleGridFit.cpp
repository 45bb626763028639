#include "readers/twod/maxicode/ModuleGridFit.h"

#include "readers/twod/maxicode/BitMatrixParser.h"
#include "readers/twod/maxicode/Detector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace zxing::maxicode {

namespace {

// Rows lie sqrt(3)/2 modules apart.
constexpr float modulesPerRow = 0.8660254f;
// Modules closer to the bull's-eye's centre than this many modules touch its rings.
constexpr float ringReach = 5.3f;
// The circles, radii in modules; the last holds the whole symbol.
constexpr std::array<float, 8> circleRadii = {8, 10, 12, 14, 16, 18, 21, 30};
// Patch points lie this many modules from the module centre, one per hexagon corner.
constexpr float patchRadius = 0.22f;

// The correction g -> c + ((1 + a, b; c, 1 + d)(g - c) + (tx, ty)) / (1 + (p, q).(g - c))
// about the bull's-eye centre c, in grid units, and the steps that move each of its
// parameters about a tenth of a module at the symbol's rim. p and q let the grid
// shrink towards one side, as a symbol seen obliquely does.
using Correction = std::array<float, 8>;
constexpr Correction unitSteps = {0.007f, 0.007f, 0.007f, 0.007f, 0.1f, 0.1f, 0.0005f, 0.0005f};
constexpr std::array<float, 4> stepScales = {2, 1, 0.5f, 0.25f};
// The quarter step only where the caller asks for it: it adds a round of steps to every circle.
constexpr size_t stepScalesWithoutQuarter = 3;

struct Module {
    KbVector2<float> grid;
    float radius; // modules from the bull's-eye centre
};

std::vector<Module> modulesOutsideRings() {
    std::vector<Module> modules;
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column) {
            const KbVector2<float> grid{float(column) + 0.5f * float(row % 2), float(row)};
            const KbVector2<float> d = grid - bullsEyeGridCentre;
            const float radius = std::hypot(d.x, d.y * modulesPerRow);
            if (radius >= ringReach)
                modules.push_back({grid, radius});
        }
    std::sort(modules.begin(), modules.end(), [](const Module& a, const Module& b) { return a.radius < b.radius; });
    return modules;
}

// The modules outside the rings, nearest the bull's-eye first.
const std::vector<Module>& modulesByRadius() {
    static const std::vector<Module>& modules = *new std::vector<Module>(modulesOutsideRings());
    return modules;
}

// How many modules a circle of this radius (modules) takes in.
size_t modulesWithin(float radius) {
    const std::vector<Module>& modules = modulesByRadius();
    return size_t(std::upper_bound(modules.begin(), modules.end(), radius,
                                   [](float r, const Module& m) { return r < m.radius; }) -
                  modules.begin());
}

// A patch's points about its module centre in grid units: the centre, then the hexagon's corners.
std::array<KbVector2<float>, 7> patchGridOffsets() {
    std::array<KbVector2<float>, 7> offsets{};
    for (size_t k = 1; k < offsets.size(); ++k) {
        const float angle = float(k) * 1.0471976f;
        offsets[k] = {patchRadius * std::cos(angle), patchRadius * std::sin(angle) / modulesPerRow};
    }
    return offsets;
}

Ref<PerspectiveTransform> corrected(const PerspectiveTransform& initial, const Correction& q) {
    Points corners;
    for (const KbVector2<float> corner : symbolGridCorners) {
        const KbVector2<float> d = corner - bullsEyeGridCentre;
        const float w = 1 + q[6] * d.x + q[7] * d.y;
        const KbVector2<float> moved{((1 + q[0]) * d.x + q[1] * d.y + q[4]) / w,
                                     (q[2] * d.x + (1 + q[3]) * d.y + q[5]) / w};
        corners.push_back(initial.transform(bullsEyeGridCentre + moved));
    }
    return cornerTransform(corners);
}

struct PatchScore {
    int uniformity = 0;
    int points = 0;
};

// The matrix's patch score of the modules within radius modules of the bull's-eye: the sum over
// them of |dark - light| points, and how many points were read.
// The fit scores every module hundreds of times, so a patch has seven points rather
// than patchScore's nineteen, and its shape is taken at the bull's-eye, which is
// close enough everywhere on a symbol this small.
PatchScore matrixPatchScore(const BitMatrix& image, const PerspectiveTransform& transform, float radius) {
    const std::vector<Module>& modules = modulesByRadius();
    static const std::array<KbVector2<float>, 7> gridOffsets = patchGridOffsets();
    const KbVector2<float> centre = transform.transform(bullsEyeGridCentre);
    std::array<KbVector2<float>, 7> offsets{};
    for (size_t k = 1; k < offsets.size(); ++k)
        offsets[k] = transform.transform(bullsEyeGridCentre + gridOffsets[k]) - centre;
    // The patch's reach about its centre: a patch whose extreme points lie in the image, as
    // nearly all do, has every point there (the rounding below keeps their order), and its
    // points are read without testing each. Offsets that are not finite numbers have no reach.
    bool reachKnown = true;
    KbVector2<float> least{0, 0}, most{0, 0};
    for (const KbVector2<float> o : offsets) {
        reachKnown = reachKnown && std::isfinite(o.x) && std::isfinite(o.y);
        least = {std::min(least.x, o.x), std::min(least.y, o.y)};
        most = {std::max(most.x, o.x), std::max(most.y, o.y)};
    }
    const float width = float(image.getWidth()), height = float(image.getHeight());
    // The transform's own arithmetic written out: through a call per module the compiler
    // reloaded the map and the matrix after every call.
    const PerspectiveTransform& t = transform;
    PatchScore score;
    for (const Module& m : modules) {
        if (m.radius > radius)
            break;
        const float denominator = t.a13 * m.grid.x + t.a23 * m.grid.y + t.a33;
        const KbVector2<float> p{(t.a11 * m.grid.x + t.a21 * m.grid.y + t.a31) / denominator,
                                 (t.a12 * m.grid.x + t.a22 * m.grid.y + t.a32) / denominator};
        // Rounded by hand: this is the reader's innermost loop. Points off the image, or
        // not numbers at all, fail the test and count nothing.
        const bool inside = reachKnown && p.x + least.x + 0.5f >= 0 && p.y + least.y + 0.5f >= 0 &&
                            p.x + most.x + 0.5f < width && p.y + most.y + 0.5f < height;
        int dark = 0, counted = 0;
        if (inside) {
            for (const KbVector2<float> o : offsets)
                dark += image.get(int(p.x + o.x + 0.5f), int(p.y + o.y + 0.5f));
            counted = int(offsets.size());
        } else {
            for (const KbVector2<float> o : offsets) {
                const float x = p.x + o.x + 0.5f, y = p.y + o.y + 0.5f;
                if (x >= 0 && y >= 0 && x < width && y < height) {
                    dark += image.get(int(x), int(y));
                    ++counted;
                }
            }
        }
        score.uniformity += std::abs(2 * dark - counted);
        score.points += counted;
    }
    return score;
}

} // namespace

int moduleUniformity(const BitMatrix& image, const PerspectiveTransform& transform, float radius,
                     const BcGrayView& grey) {
    const std::vector<Module>& modules = modulesByRadius();
    if (grey.image != nullptr) {
        // In the grey a grid that sits right samples module centres, the darkest and lightest
        // points; one that is off samples the blur between them, all near the middle grey.
        // Held on the stack: a fit scores hundreds of times, and a fresh buffer each time costs.
        std::array<float, size_t(symbolRows * symbolColumns)> values;
        size_t count = 0;
        for (const Module& m : modules) {
            if (m.radius > radius)
                break;
            const float value =
                bcGrayAt(*grey.image, grey.pictureOf(transform.transform(m.grid) + KbVector2<float>{0.5f, 0.5f}));
            if (value >= 0)
                values[count++] = value;
        }
        float mean = 0;
        for (size_t i = 0; i < count; ++i)
            mean += values[i] / float(count);
        float spread = 0;
        for (size_t i = 0; i < count; ++i)
            spread += std::fabs(values[i] - mean);
        return int(spread);
    }
    return matrixPatchScore(image, transform, radius).uniformity;
}

float moduleUniformityShare(const BitMatrix& image, const PerspectiveTransform& transform) {
    const PatchScore score = matrixPatchScore(image, transform, circleRadii.back());
    return score.points == 0 ? 0 : float(score.uniformity) / float(score.points);
}

Ref<PerspectiveTransform> fitGridOnModules(const BitMatrix& image, const PerspectiveTransform& initial,
                                           const BcGrayView& grey, KbVector2<float> tilt, bool quarterSteps) {
    Correction best{};
    best[6] = tilt.x;
    best[7] = tilt.y;
    Ref<PerspectiveTransform> transform = corrected(initial, best);
    // The moves, each parameter up then down, are tried in turn round and round; once every
    // move in a row has failed from the same fit, trying them again would only repeat them.
    constexpr size_t moveCount = 2 * std::tuple_size_v<Correction>;
    // The corrections scored on the modules of the circle, kept while the next circle takes in
    // no more modules (the last circle's modules are those of the one before): their climbs try
    // many of the same corrections, and a move back can land on one tried before.
    std::vector<std::pair<Correction, int>> scored;
    size_t scoredModules = 0;
    for (const float radius : circleRadii) {
        if (modulesWithin(radius) != scoredModules) {
            scored.clear();
            scoredModules = modulesWithin(radius);
        }
        int bestScore = moduleUniformity(image, *transform, radius, grey);
        for (size_t s = 0; s < (quarterSteps ? stepScales.size() : stepScalesWithoutQuarter); ++s)
            for (size_t move = 0, failedInARow = 0; failedInARow < moveCount; move = (move + 1) % moveCount) {
                const size_t k = move / 2;
                Correction q = best;
                q[k] += (move % 2 == 0 ? 1.0f : -1.0f) * stepScales[s] * unitSteps[k];
                const auto before =
                    std::find_if(scored.begin(), scored.end(), [&](const auto& tried) { return tried.first == q; });
                if (before != scored.end() && before->second <= bestScore) {
                    ++failedInARow;
                    continue;
                }
                const Ref<PerspectiveTransform> candidate = corrected(initial, q);
                const int score = moduleUniformity(image, *candidate, radius, grey);
                scored.push_back({q, score});
                if (score > bestScore) {
                    bestScore = score;
                    best = q;
                    transform = candidate;
                    failedInARow = 0;
                } else {
                    ++failedInARow;
                }
            }
    }
    return transform;
}

} // namespace zxing::maxicode
