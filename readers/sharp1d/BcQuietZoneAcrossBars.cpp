#include "readers/sharp1d/BcQuietZoneAcrossBars.h"

#include "base/KbIImage.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"
#include "readers/sharp1d/BcSharp1dCodeBoundaryEstimator.h"
#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Point = KbVector2<float>;

// Below this coherence of the edge gradients the bars have no clear direction.
constexpr float kMinimumCoherence = 0.6f;
// Below this difference between the bar and the space levels the image does
// not show the code well enough to judge.
constexpr float kMinimumContrast = 16.0f;
// The share of the reading's runs narrower than the width taken as its module.
constexpr float kModuleRank = 1.0f / 3.0f;

// The reading's runs as image points, and the image's gray levels.
class ReadingGeometry {
public:
    ReadingGeometry(const KbIImage& image, const BcSharp1dScanlineRecord& record)
        : sampler_(&image, 1), image_(image), record_(record) {}

    // Where the run starts along the record's reading order, in samples; the
    // run after the last ends the scanline.
    float runStart(int32_t run) const {
        const BcBinarizedWaveform& runs = record_.runs;
        const auto i = static_cast<std::size_t>(std::max(run, 0));
        return static_cast<float>(i < runs.runCount() ? runs.sumOfFirstRuns(i) : runs.totalWidth());
    }

    // The image point of a position along the reading order.
    Point pointAt(float position) const {
        const BcScanline& scanline = *record_.scanline;
        const float last = scanline.size() > 1 ? static_cast<float>(scanline.size() - 1) : 1.0f;
        const float sample = record_.reversed ? last - position : position;
        if (scanline.synthetic())
            return syntheticScanlinePoint(scanline, sample);
        const Point a = scanline.pointAt(0);
        const Point b = scanline.pointAt(static_cast<int>(last));
        return a + (b - a) * (sample / last);
    }

    bool inside(Point p) const {
        return p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(image_.width() - 1) &&
               p.y <= static_cast<float>(image_.height() - 1);
    }

    float level(Point p) const { return static_cast<float>(sampler_.interpolateBilinear(p.x, p.y)); }

private:
    BcScanlineSamplingLinear sampler_;
    const KbIImage& image_;
    const BcSharp1dScanlineRecord& record_;
};

// The unit normal of the bars from the image gradients at the reading's run
// edges, pointing the way the reading goes; false without a clear direction.
bool barNormal(const ReadingGeometry& g, int32_t startRun, int32_t endRun, Point& normal) {
    float xx = 0.0f;
    float yy = 0.0f;
    float xy = 0.0f;
    for (int32_t run = startRun; run <= endRun; ++run) {
        // The edge lies half a sample before the run's first sample.
        const Point p = g.pointAt(g.runStart(run) - 0.5f);
        if (!g.inside(p))
            continue;
        const float gx = g.level({p.x + 1.0f, p.y}) - g.level({p.x - 1.0f, p.y});
        const float gy = g.level({p.x, p.y + 1.0f}) - g.level({p.x, p.y - 1.0f});
        xx += gx * gx;
        yy += gy * gy;
        xy += gx * gy;
    }
    const float energy = xx + yy;
    if (!(energy > 0.0f) || std::hypot(xx - yy, 2.0f * xy) < kMinimumCoherence * energy)
        return false;
    const float angle = 0.5f * std::atan2(2.0f * xy, xx - yy);
    normal = {std::cos(angle), std::sin(angle)};
    const Point along = g.pointAt(g.runStart(endRun)) - g.pointAt(g.runStart(startRun));
    if (kbDot(normal, along) < 0.0f)
        normal = normal * -1.0f;
    return true;
}

// The gray levels of the reading's bars and spaces, whichever is the lighter
// (the synthetic scanlines of colour-inverted codes are not marked inverted).
struct Levels {
    float bar = 0.0f;
    float space = 0.0f;

    bool isBar(float level) const { return (level < 0.5f * (bar + space)) == (bar < space); }
};

struct Margin {
    // The bar edge the margin begins at, and the way out of the code.
    Point edge;
    Point outwards;
    // How far to look, in pixels.
    float length = 0.0f;
};

// Light all along two lines that leave the edge across the bars, one on either
// side of the scanline, so that one of them runs inside the code whichever side
// the scanline came in by. Where the edge was placed a little inside its bar,
// the first dark pixels are its own.
bool marginIsLight(const ReadingGeometry& g, const Margin& margin, Point barDirection, float module, const Levels& levels) {
    const float offset = module + 1.0f;
    const int darkEnough = std::max(1, static_cast<int>(std::lround(module * 0.5f)));
    for (const float side : {-offset, offset}) {
        const Point origin = margin.edge + barDirection * side;
        bool leading = true;
        int dark = 0;
        for (float t = 1.0f; t <= margin.length; t += 1.0f) {
            const Point p = origin + margin.outwards * t;
            if (!g.inside(p))
                break;
            if (!levels.isBar(g.level(p))) {
                leading = false;
                dark = 0;
                continue;
            }
            if (leading && t <= module + 1.0f)
                continue;
            leading = false;
            if (++dark >= darkEnough)
                return false;
        }
    }
    return true;
}

} // namespace

bool quietZonesLieAcrossBars(const KbIImage& image, const BcSharp1dScanlineRecord& record, int32_t startRun,
                             int32_t endRun, const BcISymbologyDescription& description) {
    const BcBinarizedWaveform& runs = record.runs;
    if (record.scanline == nullptr || record.scanline->size() < 2 || startRun < 0 || endRun <= startRun ||
        static_cast<std::size_t>(endRun) > runs.runCount() || image.width() < 3 || image.height() < 3)
        return true;
    const ReadingGeometry g(image, record);

    Point normal;
    if (!barNormal(g, startRun, endRun, normal))
        return true;
    const Point start = g.pointAt(g.runStart(startRun) - 0.5f);
    const Point end = g.pointAt(g.runStart(endRun) - 0.5f);
    const float length = std::sqrt(kbSquaredLength(end - start));
    const float span = g.runStart(endRun) - g.runStart(startRun);
    if (!(length > 0.0f) || !(span > 0.0f))
        return true;
    // Pixels across the bars per sample along the scanline.
    const float across = kbDot(normal, end - start) / span;

    std::vector<uint16_t> widths;
    float bars = 0.0f;
    float spaces = 0.0f;
    int barCount = 0;
    for (int32_t run = startRun; run < endRun; ++run) {
        const auto i = static_cast<std::size_t>(run);
        widths.push_back(runs.run(i));
        const float level = g.level(g.pointAt(g.runStart(run) + 0.5f * static_cast<float>(runs.run(i)) - 0.5f));
        if (runs.isWhite(i)) {
            spaces += level;
        } else {
            bars += level;
            ++barCount;
        }
    }
    const auto spaceCount = static_cast<int>(widths.size()) - barCount;
    if (barCount == 0 || spaceCount == 0)
        return true;
    const Levels levels{bars / static_cast<float>(barCount), spaces / static_cast<float>(spaceCount)};
    if (std::fabs(levels.space - levels.bar) < kMinimumContrast)
        return true;
    const auto rank = static_cast<std::ptrdiff_t>(kModuleRank * static_cast<float>(widths.size()));
    std::nth_element(widths.begin(), widths.begin() + rank, widths.end());
    const float module = static_cast<float>(widths[static_cast<std::size_t>(rank)]) * across;
    const Point barDirection{-normal.y, normal.x};

    // A margin that the scanline saw only in part, at its end, is judged as far as it goes.
    const auto seen = [&runs, across](int32_t run) {
        return run >= 0 && static_cast<std::size_t>(run) < runs.runCount()
                   ? static_cast<float>(runs.run(static_cast<std::size_t>(run))) * across
                   : 0.0f;
    };
    const Margin before{start, normal * -1.0f, std::min(description.quietZoneBefore() * module, seen(startRun - 1))};
    const Margin after{end, normal, std::min(description.quietZoneAfter() * module, seen(endRun))};
    return marginIsLight(g, before, barDirection, module, levels) &&
           marginIsLight(g, after, barDirection, module, levels);
}
