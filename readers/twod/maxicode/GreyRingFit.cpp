#include "readers/twod/maxicode/GreyRingFit.h"

#include "base/KbPixelMath.h"
#include "readers/twod/maxicode/RayRingFit.h"

#include <array>
#include <cmath>
#include <vector>

namespace zxing::maxicode {
namespace {

// The bull's-eye's changes of colour from its light centre outwards, in modules: three dark
// rings as wide as the light ones between them.
constexpr std::array<float, 6> ringEdges = {0.577f, 1.362f, 2.146f, 2.931f, 3.715f, 4.5f};
// The rings are compared out to this many modules from the centre, a little light beyond the
// outer ring included.
constexpr float templateReach = 4.7f;
constexpr float templateStep = 0.2f;
constexpr int diameters = 16;
constexpr size_t diametersKept = diameters * 3 / 4;
// The offsets of the centre along a diameter searched first, in pixels of the picture, and
// then about the centre that they found; diameters whose grey follows the rings less closely
// than the correlation do not count. Seen from a centre a pixel off, the rings along the
// diameters across that offset blur: the first search takes them in at a lower correlation.
// The first search steps through the scales (relative to the rough ring's) more coarsely, and
// gives up after fewer diameters without rings: print and noise, where most bull's-eyes that
// the matrix shows lie, seldom show rings along any.
struct OffsetSearch {
    float reach, step, leastCorrelation, scaleStep;
    int mostMissed;
    size_t templateStride; // compares every so many points of the rings
};
constexpr OffsetSearch wideSearch{1.5f, 0.5f, 0.4f, 0.1f, 1, 2};
constexpr OffsetSearch fineSearch{0.75f, 0.25f, 0.6f, 0.025f, diameters - int(diametersKept), 1};
constexpr float leastScale = 0.7f, mostScale = 1.4f;
// The rough rings' pixels per module where the fit is tried.
constexpr float leastPixelsPerModule = 1, mostPixelsPerModule = 4;
// Where the rings' size is not known, the fit is tried about these (each covers scales from
// leastScale to mostScale of it): modules of one to three and a half pixels.
constexpr std::array<float, 2> unknownPixelsPerModule = {1.6f, 2.4f};
// The profile's step in pixels.
constexpr float profileStep = 0.25f;

bool darkAt(float modules) {
    int edgesWithin = 0;
    for (const float edge : ringEdges)
        edgesWithin += modules >= edge ? 1 : 0;
    return edgesWithin % 2 == 1;
}

struct DiameterFit {
    float offset = 0; // pixels along the diameter from the rough centre
    float pixelsPerModule = 0;
    float correlation = -1;
};

// The grey along the diameter, profileStep apart, from -reach to reach pixels.
std::vector<float> profileAlong(const KbIImage& image, KbVector2<float> centre, KbVector2<float> direction, float reach) {
    const int half = int(reach / profileStep) + 1;
    std::vector<float> profile;
    profile.reserve(size_t(2 * half + 1));
    for (int i = -half; i <= half; ++i)
        profile.push_back(bcGrayAt(image, centre + direction * (float(i) * profileStep)));
    return profile;
}

DiameterFit fitDiameter(const std::vector<float>& profile, float roughPixelsPerModule, OffsetSearch offsets) {
    // +1 where the rings are dark, -1 where light, templateStep apart; never freed.
    static const std::vector<float>& dark = *[] {
        auto* t = new std::vector<float>;
        for (float rho = -templateReach; rho <= templateReach + 1e-3f; rho += templateStep)
            t->push_back(darkAt(std::fabs(rho)) ? 1.0f : -1.0f);
        return t;
    }();
    const float middle = float(profile.size() / 2);
    DiameterFit best;
    std::vector<float> grey(dark.size());
    for (float scale = leastScale; scale <= mostScale + 1e-3f; scale += offsets.scaleStep) {
        const float pixelsPerModule = scale * roughPixelsPerModule;
        for (float offset = -offsets.reach; offset <= offsets.reach + 1e-3f; offset += offsets.step) {
            float sum = 0, sumSquares = 0, sumDark = 0, darkSum = 0, n = 0;
            bool inside = true;
            for (size_t i = 0; i < dark.size() && inside; i += offsets.templateStride) {
                const float rho = -templateReach + float(i) * templateStep;
                const float at = middle + (offset + rho * pixelsPerModule) / profileStep;
                const int k = int(at);
                inside = at >= 0 && size_t(k) + 1 < profile.size() && profile[size_t(k)] >= 0 &&
                         profile[size_t(k) + 1] >= 0;
                if (!inside)
                    break;
                const float f = at - float(k);
                const float g = profile[size_t(k)] * (1 - f) + profile[size_t(k) + 1] * f;
                sum += g;
                sumSquares += g * g;
                sumDark += dark[i] * g;
                darkSum += dark[i];
                ++n;
            }
            if (!inside)
                continue;
            // The correlation of the grey with darkness: the dark template against a grey
            // that falls where it is dark.
            const float covariance = -(sumDark - darkSum * sum / n);
            const float greySpread = sumSquares - sum * sum / n;
            const float darkSpread = n - darkSum * darkSum / n;
            if (!(greySpread > 0 && darkSpread > 0))
                continue;
            const float correlation = covariance / std::sqrt(greySpread * darkSpread);
            if (correlation > best.correlation)
                best = {offset, pixelsPerModule, correlation};
        }
    }
    return best;
}

struct DiametersFit {
    KbVector2<float> centre;
    std::vector<KbVector2<float>> borderOffsets; // from the centre, two per diameter
};

// The diameters through the centre that show the rings, the centre moved to fit the offsets
// they found by least squares; nothing when too few show them.
std::optional<DiametersFit> fitDiameters(const KbIImage& image, KbVector2<float> centre, float roughPixelsPerModule,
                                         OffsetSearch offsets) {
    const float reach = offsets.reach + mostScale * roughPixelsPerModule * templateReach + 1;
    std::vector<KbVector2<float>> directions;
    std::vector<DiameterFit> fits;
    float sxx = 0, sxy = 0, syy = 0, bx = 0, by = 0;
    for (int k = 0; k < diameters && k - int(fits.size()) <= offsets.mostMissed; ++k) {
        const float angle = float(k) * 3.1415927f / float(diameters);
        const KbVector2<float> direction{std::cos(angle), std::sin(angle)};
        const DiameterFit fit = fitDiameter(profileAlong(image, centre, direction, reach), roughPixelsPerModule, offsets);
        if (fit.correlation < offsets.leastCorrelation)
            continue;
        directions.push_back(direction);
        fits.push_back(fit);
        sxx += direction.x * direction.x;
        sxy += direction.x * direction.y;
        syy += direction.y * direction.y;
        bx += direction.x * fit.offset;
        by += direction.y * fit.offset;
    }
    const float determinant = sxx * syy - sxy * sxy;
    if (diameters - int(fits.size()) > offsets.mostMissed || fits.size() < diametersKept || !(std::fabs(determinant) > 1e-3f))
        return std::nullopt;
    const KbVector2<float> shift{(syy * bx - sxy * by) / determinant, (sxx * by - sxy * bx) / determinant};
    DiametersFit result{centre + shift, {}};
    for (size_t i = 0; i < fits.size(); ++i) {
        const KbVector2<float> d = directions[i];
        const float along = fits[i].offset - (d.x * shift.x + d.y * shift.y);
        const float radius = fits[i].pixelsPerModule * ringRadius;
        result.borderOffsets.push_back(d * (along + radius));
        result.borderOffsets.push_back(d * (along - radius));
    }
    return result;
}

} // namespace

namespace {

// The bull's-eye fitted round a picture point, its modules about roughPixelsPerModule; in the
// matrix, as fitBullsEyeInGrey gives it.
std::optional<BullsEye> fitAround(const BcGrayView& view, KbVector2<float> centre, float roughPixelsPerModule) {
    // Larger modules the matrix shows well; the rings of smaller ones the grey blurs away.
    if (!(roughPixelsPerModule >= leastPixelsPerModule && roughPixelsPerModule <= mostPixelsPerModule))
        return std::nullopt;
    // The rough centre can lie a few pixels off where print joined the rings in the matrix.
    auto fitted = fitDiameters(*view.image, centre, roughPixelsPerModule, wideSearch);
    if (fitted)
        fitted = fitDiameters(*view.image, fitted->centre, roughPixelsPerModule, fineSearch);
    if (!fitted)
        return std::nullopt;
    const auto ring = fitEllipseAbout(fitted->centre, fitted->borderOffsets, 2 * diametersKept);
    if (!ring)
        return std::nullopt;
    const KbVector2<float> half{0.5f, 0.5f};
    const auto inMatrix = [&](KbVector2<float> p) { return (p - view.origin) * (1 / view.scale) - half; };
    BullsEye found{inMatrix(fitted->centre), {}};
    for (const KbVector2<float>& p : *ring)
        found.ring.push_back(inMatrix(p));
    return found;
}

} // namespace

std::optional<BullsEye> fitBullsEyeInGrey(const BcGrayView& view, const BullsEye& rough) {
    if (view.image == nullptr || rough.ring.size() != 4 || !(view.scale > 0))
        return std::nullopt;
    const KbVector2<float> half{0.5f, 0.5f};
    const KbVector2<float> centre = view.pictureOf(rough.centre + half);
    float roughRadius = 0;
    for (const KbVector2<float>& p : rough.ring)
        roughRadius += std::sqrt(kbSquaredLength(view.pictureOf(p + half) - centre)) / 4;
    return fitAround(view, centre, roughRadius / ringRadius);
}

std::optional<BullsEye> fitBullsEyeInGreyAt(const BcGrayView& view, KbVector2<float> centre) {
    if (view.image == nullptr || !(view.scale > 0))
        return std::nullopt;
    for (const float pixelsPerModule : unknownPixelsPerModule)
        if (auto found = fitAround(view, centre, pixelsPerModule))
            return found;
    return std::nullopt;
}

} // namespace zxing::maxicode
