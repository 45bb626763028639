#include "readers/twod/maxicode/RayRingFit.h"

#include "base/KbPixelMath.h"
#include "readers/twod/PixelLine.h"
#include "readers/twod/RingSampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace zxing::maxicode {

namespace {

// Whether the ray from the centre crosses the rings as a bull's-eye's: its first changes of
// colour about evenly spaced, no run between them under 0.4 or over 2.5 times their mean width.
// Noise and print seldom are; the distance to the last pixel before the last change.
std::optional<float> ringBorderAlong(const PixelLine& ray, KbVector2<float> centre, int transition) {
    constexpr float narrowest = 0.4f, widest = 2.5f;
    std::vector<int> changes;
    changes.reserve(size_t(transition));
    bool previous = ray.stepCount() > 0 && ray.isBlackAt(0);
    for (int s = 1; s < ray.stepCount() && int(changes.size()) < transition; ++s)
        if (ray.isBlackAt(s) != previous) {
            previous = !previous;
            changes.push_back(s);
        }
    if (int(changes.size()) < transition)
        return std::nullopt;
    const float mean = float(changes.back() - changes[0]) / float(transition - 1);
    for (size_t k = 1; k < changes.size(); ++k) {
        const float width = float(changes[k] - changes[k - 1]);
        if (width < narrowest * mean || width > widest * mean)
            return std::nullopt;
    }
    const int last = changes.back() - 1;
    return std::hypot(float(ray.getXAt(last)) - centre.x, float(ray.getYAt(last)) - centre.y);
}

} // namespace

std::optional<std::vector<KbVector2<float>>> fitRingBorderFromRays(const BitMatrix& image, KbVector2<float> centre,
                                                                   int transition, float reach) {
    constexpr int rays = 24;
    if (transition < 2)
        return std::nullopt;
    std::vector<KbVector2<float>> offsets;
    for (int k = 0; k < rays; ++k) {
        const float angle = float(k) * 2 * 3.1415927f / float(rays);
        const KbVector2<float> direction{std::cos(angle), std::sin(angle)};
        const auto border = ringBorderAlong(PixelLine(image, centre, centre + direction * reach), centre, transition);
        // Half a pixel on: the change lies between the last pixel before it and the next.
        if (border)
            offsets.push_back(direction * (*border + 0.5f));
    }
    return fitEllipseAbout(centre, offsets, size_t(rays * 3 / 4));
}

std::optional<std::vector<KbVector2<float>>> fitEllipseAbout(KbVector2<float> centre,
                                                             const std::vector<KbVector2<float>>& offsets,
                                                             size_t leastKept) {
    constexpr float radiusSlack = 0.2f;
    // The ring as x'Ax = 1 about the centre, A = (a b; b c), fitted by least squares;
    // then again without the points that met print or a gap rather than the ring.
    std::array<float, 3> form{};
    if (offsets.size() < leastKept || leastKept < 3)
        return std::nullopt;
    // Most rays meet the ring: the first fit takes those near the median radius.
    std::vector<float> radii;
    for (const KbVector2<float>& o : offsets)
        radii.push_back(std::sqrt(kbSquaredLength(o)));
    std::vector<float> sorted = radii;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const float median = sorted[sorted.size() / 2];
    std::vector<bool> kept;
    for (const float r : radii)
        kept.push_back(std::fabs(r - median) <= 2 * radiusSlack * median);
    for (int pass = 0; pass < 2; ++pass) {
        double m[3][4] = {};
        int used = 0;
        for (size_t i = 0; i < offsets.size(); ++i) {
            if (!kept[i])
                continue;
            const double x = offsets[i].x, y = offsets[i].y;
            const double row[3] = {x * x, 2 * x * y, y * y};
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    m[r][c] += row[r] * row[c];
                m[r][3] += row[r];
            }
            ++used;
        }
        if (used < int(leastKept))
            return std::nullopt;
        // Gaussian elimination with partial pivoting on the 3 x 3 normal equations.
        for (int c = 0; c < 3; ++c) {
            int pivot = c;
            for (int r = c + 1; r < 3; ++r)
                if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                    pivot = r;
            if (std::fabs(m[pivot][c]) < 1e-12)
                return std::nullopt;
            for (int k = 0; k < 4; ++k)
                std::swap(m[c][k], m[pivot][k]);
            for (int r = 0; r < 3; ++r)
                if (r != c) {
                    const double f = m[r][c] / m[c][c];
                    for (int k = c; k < 4; ++k)
                        m[r][k] -= f * m[c][k];
                }
        }
        for (int c = 0; c < 3; ++c)
            form[size_t(c)] = float(m[c][3] / m[c][c]);
        // An ellipse needs a positive definite form.
        if (!(form[0] > 0 && form[2] > 0 && form[0] * form[2] > form[1] * form[1]))
            return std::nullopt;
        for (size_t i = 0; i < offsets.size(); ++i) {
            const float x = offsets[i].x, y = offsets[i].y;
            const float length = std::sqrt(x * x + y * y);
            const float q = (form[0] * x * x + 2 * form[1] * x * y + form[2] * y * y) / (length * length);
            const float fitted = 1 / std::sqrt(q);
            kept[i] = std::fabs(length - fitted) <= radiusSlack * fitted;
        }
    }
    const float axis = 0.5f * std::atan2(2 * form[1], form[0] - form[2]);
    const auto radiusAlong = [&](float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        return 1 / std::sqrt(form[0] * c * c + 2 * form[1] * c * s + form[2] * s * s);
    };
    // pointOnCircle turns the other way than image angles: degree a points along image angle -a.
    std::vector<KbVector2<float>> ring;
    for (int k = 0; k < 4; ++k) {
        const float imageAngle = axis - float(k) * 1.5707963f;
        ring.push_back(pointOnCircle(centre, -imageAngle * 57.29578f, radiusAlong(imageAngle)));
    }
    return ring;
}

} // namespace zxing::maxicode
