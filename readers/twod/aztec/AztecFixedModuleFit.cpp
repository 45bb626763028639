#include "readers/twod/aztec/AztecFixedModuleFit.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zxing::aztec {

namespace {

// The bull's-eye's rings out to the last dark one, whose modules are dark at even distances.
constexpr int compactCoreRadius = 4;
constexpr int fullCoreRadius = 6;
// A full-range symbol's reference lines run every so many modules from its centre.
constexpr int referenceSpacing = 16;
// The corners move by this share of a module first, and by halves of it down to the last.
constexpr float firstStep = 0.5f;
constexpr float lastStep = 0.05f;
// Rounds of moves at one step size, at most.
constexpr int roundsPerStep = 6;
// A grid fitted to every module starts within a quarter module: a larger first move could land a
// whole module off, where the modules line up as sharply.
constexpr float allModulesFirstStep = 0.25f;
// The grid is fitted first to the modules within this many of the centre, two rings of data
// beyond a compact mode message, then to two rings more at a time: a grid placed by the
// mode-message ring alone lies modules off at the outer layers of a symbol seen obliquely, but
// within a quarter module a ring or two further out.
constexpr int firstFittedRadius = 7;
constexpr int radiusGrowth = 2;

struct FixedModule {
    KbVector2<float> centre;
    bool dark;
};

std::vector<FixedModule> fixedModules(int dimension, bool compact) {
    std::vector<FixedModule> modules;
    const int middle = dimension / 2;
    const int core = compact ? compactCoreRadius : fullCoreRadius;
    for (int y = 0; y < dimension; ++y)
        for (int x = 0; x < dimension; ++x) {
            const int dx = x - middle;
            const int dy = y - middle;
            const int distance = std::max(std::abs(dx), std::abs(dy));
            const KbVector2<float> centre{float(x) + 0.5f, float(y) + 0.5f};
            if (distance <= core)
                modules.push_back({centre, distance % 2 == 0});
            // Reference modules alternate along their lines, dark where x + y is even.
            else if (!compact && (dx % referenceSpacing == 0 || dy % referenceSpacing == 0))
                modules.push_back({centre, (x + y) % 2 == 0});
        }
    return modules;
}

// The grid of dimension x dimension modules whose outer corners lie at corners.
Ref<PerspectiveTransform> gridThrough(const std::array<KbVector2<float>, 4>& corners, int dimension) {
    const float d = float(dimension);
    return PerspectiveTransform::quadrilateralToQuadrilateral(0, 0, d, 0, d, d, 0, d, corners[0].x, corners[0].y,
                                                              corners[1].x, corners[1].y, corners[2].x, corners[2].y,
                                                              corners[3].x, corners[3].y);
}

// The mean grey of the fixed light modules less that of the dark ones, turned for a light
// bull's-eye; nothing where a module lies off the picture.
std::optional<float> contrast(const BcGrayView& view, const std::vector<FixedModule>& modules,
                              const std::array<KbVector2<float>, 4>& corners, int dimension, bool centreIsLight,
                              std::vector<float>& points) {
    const Ref<PerspectiveTransform> transform = gridThrough(corners, dimension);
    points.resize(2 * modules.size());
    for (size_t i = 0; i < modules.size(); ++i) {
        points[2 * i] = modules[i].centre.x;
        points[2 * i + 1] = modules[i].centre.y;
    }
    transform->transformPoints(points);
    float dark = 0;
    float light = 0;
    int darkCount = 0;
    for (size_t i = 0; i < modules.size(); ++i) {
        const KbVector2<float> p{points[2 * i], points[2 * i + 1]};
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return std::nullopt;
        // Matrix pixel (x, y) covers [x, x + 1) x [y, y + 1) of the view's matrix points.
        const float value = bcGrayAt(*view.image, view.pictureOf(p + KbVector2<float>{0.5f, 0.5f}));
        if (value < 0)
            return std::nullopt;
        if (modules[i].dark) {
            dark += value;
            ++darkCount;
        } else {
            light += value;
        }
    }
    const int lightCount = int(modules.size()) - darkCount;
    if (darkCount == 0 || lightCount == 0)
        return std::nullopt;
    const float difference = light / float(lightCount) - dark / float(darkCount);
    return centreIsLight ? -difference : difference;
}

// The module grid's outer corners moved a fraction of a module at a time, halving the step, for as
// long as the objective grows; nothing where it cannot be measured at the start.
template <typename Objective>
std::optional<std::array<KbVector2<float>, 4>> climb(std::array<KbVector2<float>, 4> corners, int dimension,
                                                     float firstStep, const Objective& objective) {
    std::optional<float> best = objective(corners);
    if (!best)
        return std::nullopt;
    // Moves are measured in modules at the corner's own side, so that the far side of a symbol
    // seen obliquely moves by as small a share of its modules as the near side.
    const float d = float(dimension);
    std::array<float, 4> moduleAt;
    for (size_t k = 0; k < 4; ++k) {
        const float along = std::sqrt(kbSquaredLength(corners[(k + 1) % 4] - corners[k]));
        const float across = std::sqrt(kbSquaredLength(corners[(k + 3) % 4] - corners[k]));
        moduleAt[k] = (along + across) * 0.5f / d;
    }
    for (float step = firstStep; step >= lastStep; step *= 0.5f) {
        for (int round = 0; round < roundsPerStep; ++round) {
            bool moved = false;
            for (size_t k = 0; k < 4; ++k)
                for (const KbVector2<float> direction : {KbVector2<float>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    std::array<KbVector2<float>, 4> tried = corners;
                    tried[k] = tried[k] + direction * (step * moduleAt[k]);
                    const std::optional<float> value = objective(tried);
                    if (value && *value > *best) {
                        best = value;
                        corners = tried;
                        moved = true;
                    }
                }
            if (!moved)
                break;
        }
    }
    return corners;
}

std::array<KbVector2<float>, 4> outerCorners(const PerspectiveTransform& moduleToMatrix, int dimension) {
    const float d = float(dimension);
    return {moduleToMatrix.transform({0, 0}), moduleToMatrix.transform({d, 0}), moduleToMatrix.transform({d, d}),
            moduleToMatrix.transform({0, d})};
}

// How sharply the grey picture tells every module within radius of the centre from its right and
// lower neighbours: the sum of their squared grey differences. A grid half a module off samples
// each module's edge, where neighbours blur into the same grey; nothing where a module lies off
// the picture.
std::optional<float> neighbourContrast(const BcGrayView& view, const std::array<KbVector2<float>, 4>& corners,
                                       int dimension, int radius, std::vector<float>& points,
                                       std::vector<float>& grey) {
    const Ref<PerspectiveTransform> transform = gridThrough(corners, dimension);
    const size_t side = size_t(dimension);
    points.resize(2 * side * side);
    for (size_t y = 0; y < side; ++y)
        for (size_t x = 0; x < side; ++x) {
            points[2 * (y * side + x)] = float(x) + 0.5f;
            points[2 * (y * side + x) + 1] = float(y) + 0.5f;
        }
    transform->transformPoints(points);
    grey.resize(side * side);
    for (size_t i = 0; i < side * side; ++i) {
        const KbVector2<float> p{points[2 * i], points[2 * i + 1]};
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return std::nullopt;
        // Matrix pixel (x, y) covers [x, x + 1) x [y, y + 1) of the view's matrix points.
        grey[i] = bcGrayAt(*view.image, view.pictureOf(p + KbVector2<float>{0.5f, 0.5f}));
        if (grey[i] < 0)
            return std::nullopt;
    }
    float sum = 0;
    const int middle = dimension / 2;
    for (size_t y = 0; y < side; ++y)
        for (size_t x = 0; x < side; ++x) {
            if (std::max(std::abs(int(x) - middle), std::abs(int(y) - middle)) > radius)
                continue;
            const float g = grey[y * side + x];
            if (x + 1 < side)
                sum += (g - grey[y * side + x + 1]) * (g - grey[y * side + x + 1]);
            if (y + 1 < side)
                sum += (g - grey[(y + 1) * side + x]) * (g - grey[(y + 1) * side + x]);
        }
    return sum;
}

}  // namespace

Ref<PerspectiveTransform> fitGridToFixedModules(const BcGrayView& view, const PerspectiveTransform& moduleToMatrix,
                                                int dimension, bool compact, bool centreIsLight) {
    if (view.image == nullptr || dimension <= 0)
        return {};
    const std::vector<FixedModule> modules = fixedModules(dimension, compact);
    std::vector<float> points;
    const auto fitted = climb(outerCorners(moduleToMatrix, dimension), dimension, firstStep, [&](const auto& corners) {
        return contrast(view, modules, corners, dimension, centreIsLight, points);
    });
    return fitted ? gridThrough(*fitted, dimension) : Ref<PerspectiveTransform>();
}

Ref<PerspectiveTransform> fitGridToAllModules(const BcGrayView& view, const PerspectiveTransform& moduleToMatrix,
                                              int dimension) {
    if (view.image == nullptr || dimension <= 0)
        return {};
    std::vector<float> points;
    std::vector<float> grey;
    // Each square of modules fitted holds the next, a little larger, to within a quarter module.
    std::optional<std::array<KbVector2<float>, 4>> fitted = outerCorners(moduleToMatrix, dimension);
    const int outermost = dimension / 2;
    for (int radius = std::min(firstFittedRadius, outermost); fitted;
         radius = std::min(radius + radiusGrowth, outermost)) {
        fitted = climb(*fitted, dimension, allModulesFirstStep, [&](const auto& corners) {
            return neighbourContrast(view, corners, dimension, radius, points, grey);
        });
        if (radius == outermost)
            break;
    }
    return fitted ? gridThrough(*fitted, dimension) : Ref<PerspectiveTransform>();
}

}  // namespace zxing::aztec
