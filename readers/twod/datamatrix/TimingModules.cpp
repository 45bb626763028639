#include "readers/twod/datamatrix/TimingModules.h"

#include "readers/twod/datamatrix/ClampedPixel.h"
#include "readers/twod/datamatrix/Version.h"

#include <algorithm>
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

// Where the timing modules are read, inside the refined side; the refinement moves a traced
// side by up to four pixels outwards.
constexpr float timingOffsets[] = {0.5f, 1.0f, 2.0f, 4.0f};
// The lines a traced side's timing modules may lie on: those first, then the others the
// refinement may move them to.
constexpr float timingProbeOffsets[] = {0.5f, 1.0f, 2.0f, 4.0f, 0.0f, 1.5f, 2.5f, 3.0f, 3.5f, 4.5f, 5.0f, 5.5f, 6.0f,
                                        -0.5f, -1.0f, -1.5f, -2.0f, -2.5f, -3.0f, -3.5f, -4.0f};

ProfileRunParameters timingRunParameters(bool inverted) {
    return inverted ? ProfileRunParameters{5, 2, 1} : ProfileRunParameters{5, 1, 2};
}

struct SegmentSamples {
    int firstSample;
    Vec start;
    Vec direction;
};

// Visits the points along the polyline moved by `shift`, one a pixel from each piece's start
// on, after telling onPiece each piece's first sample and line; stops where visit says so.
template <typename OnPiece, typename Visit>
void walkSamples(const std::vector<Vec>& polyline, Vec shift, OnPiece onPiece, Visit visit) {
    int samples = 0;
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        const Vec a = polyline[i] + shift;
        const Vec b = polyline[i + 1] + shift;
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const Vec along = unit(b - a);
        const Vec start = length < 1 ? (a + b) * 0.5f : a + along * 0.5f;
        const float remaining = length < 1 ? 0 : length - 1;
        const int n = remaining < 1 ? 0 : int(std::lround(remaining));
        const Vec direction = remaining < 1 ? Vec{0, 0} : unit(b - a);
        onPiece(SegmentSamples{samples, start, direction});
        for (int j = 0; j <= n; ++j)
            if (!visit(start + direction * float(j)))
                return;
        samples += n + 1;
    }
}

} // namespace

bool mayHoldTimingModules(const BitMatrix& image, KbVector2<float> corner, const std::vector<KbVector2<float>>& side) {
    if (side.empty())
        return false;
    const Vec inward = unit(corner - side.front());
    const int changesNeeded = timingRunParameters(false).minRuns - 1;
    // Samples lie on the polyline's pieces: a polyline a pixel or more inside the image is read
    // without clamping each sample, as most are; the many lines beside a side that is no timing
    // edge are all read to their ends.
    const auto wellInside = [&](Vec p) {
        return p.x >= 1 && p.y >= 1 && p.x < float(image.getWidth() - 1) && p.y < float(image.getHeight() - 1);
    };
    for (const float offset : timingProbeOffsets) {
        const Vec shift = inward * offset;
        const bool clear =
            std::all_of(side.begin(), side.end(), [&](Vec vertex) { return wellInside(vertex + shift); });
        int changes = 0;
        bool first = true;
        bool previous = false;
        walkSamples(side, shift, [](const SegmentSamples&) {}, [&](Vec point) {
            const bool set = clear ? image.get(int(point.x), int(point.y)) : isSetAt(image, point);
            changes += !first && set != previous;
            first = false;
            previous = set;
            return changes < changesNeeded;
        });
        if (changes >= changesNeeded)
            return true;
    }
    return false;
}

std::vector<TimingModules> locateTimingModules(const BitMatrix& image, const TimingEdgeInput& corners,
                                               const std::vector<Vec>& polyline) {
    std::vector<TimingModules> readings;
    if (polyline.empty())
        return readings;
    const Vec inward = unit(corners.p - polyline.front());
    const ProfileRunParameters parameters = timingRunParameters(corners.inverted);
    for (const float offset : timingOffsets) {
        ProfileRuns profile;
        std::vector<SegmentSamples> segments;
        walkSamples(polyline, inward * offset, [&](const SegmentSamples& piece) { segments.push_back(piece); },
                    [&](Vec point) {
                        profile.appendSample(isSetAt(image, point) ? 0 : 1);
                        return true;
                    });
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
        // Of two offsets with one count the better alternation serves, the shallower on a tie.
        const auto sameCount = std::find_if(readings.begin(), readings.end(), [&](const TimingModules& reading) {
            return reading.centres.size() == points.size();
        });
        if (sameCount == readings.end())
            readings.push_back({std::move(points), score});
        else if (score < sameCount->score)
            *sameCount = {std::move(points), score};
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const TimingModules& x, const TimingModules& y) { return x.score < y.score; });
    return readings;
}

} // namespace zxing::datamatrix
