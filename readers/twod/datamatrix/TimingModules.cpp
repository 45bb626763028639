#include "readers/twod/datamatrix/TimingModules.h"

#include "readers/twod/datamatrix/ClampedPixel.h"
#include "readers/twod/datamatrix/Version.h"

#include <cmath>
#include <limits>
#include <utility>

namespace zxing::datamatrix {
namespace {

using Vec = KbVector2<float>;

Vec unit(Vec a) {
    const float n = std::hypot(a.x, a.y);
    return n > 0 ? a * (1 / n) : Vec{0, 0};
}

struct SegmentSamples {
    int firstSample;
    Vec start;
    Vec direction;
};

} // namespace

TimingModules locateTimingModules(const BitMatrix& image, const TimingEdgeInput& corners,
                                  const std::vector<Vec>& polyline) {
    TimingModules best;
    if (polyline.empty())
        return best;
    const Vec inward = unit(corners.p - polyline.front());
    const ProfileRunParameters parameters = corners.inverted ? ProfileRunParameters{5, 2, 1} : ProfileRunParameters{5, 1, 2};
    float bestScore = std::numeric_limits<float>::max();
    for (const float offset : {0.5f, 1.0f, 2.0f, 4.0f}) {
        ProfileRuns profile;
        std::vector<SegmentSamples> segments;
        int samples = 0;
        for (size_t i = 0; i + 1 < polyline.size(); ++i) {
            const Vec a = polyline[i] + inward * offset;
            const Vec b = polyline[i + 1] + inward * offset;
            const float length = std::hypot(b.x - a.x, b.y - a.y);
            const Vec along = unit(b - a);
            const Vec start = length < 1 ? (a + b) * 0.5f : a + along * 0.5f;
            const float remaining = length < 1 ? 0 : length - 1;
            const int n = remaining < 1 ? 0 : int(std::lround(remaining));
            const Vec direction = remaining < 1 ? Vec{0, 0} : unit(b - a);
            segments.push_back({samples, start, direction});
            for (int j = 0; j <= n; ++j)
                profile.appendSample(isSetAt(image, start + direction * float(j)) ? 0 : 1);
            samples += n + 1;
        }
        std::vector<float> positions;
        if (!analyzeProfileRuns(parameters, profile, positions) || !Version::isSymbolDimension(int(positions.size())))
            continue;
        std::vector<Vec> points;
        size_t segment = 0;
        int matches = 0;
        for (size_t j = 0; j < positions.size(); ++j) {
            const float t = positions[j];
            while (segment + 1 < segments.size() && t >= float(segments[segment + 1].firstSample))
                ++segment;
            const SegmentSamples& s = segments[segment];
            const Vec point = s.start + s.direction * (t - 0.5f - float(s.firstSample));
            points.push_back(point);
            const bool expectDark = (j % 2 == 0) != corners.inverted;
            if (isSetAt(image, point) == expectDark)
                ++matches;
        }
        const float n = float(positions.size());
        const float score = ((positions.back() - positions.front()) / n + 1) * (1 - float(matches) / n);
        if (score < bestScore) {
            bestScore = score;
            best = {true, std::move(points)};
        }
    }
    return best;
}

} // namespace zxing::datamatrix
