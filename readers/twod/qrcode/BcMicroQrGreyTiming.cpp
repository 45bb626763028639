#include "readers/twod/qrcode/BcMicroQrGreyTiming.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per module of the finder along a timing pattern.
constexpr int samplesPerModule = 10;
// How far a scan runs past the finder's corner module, in the finder's modules: past the
// last timing module of the largest Micro QR symbol even where its far side is drawn larger.
constexpr int scanModules = 16;
// A dip or a rise counts once the grey has turned back by this share of the finder's contrast.
constexpr float turnShare = 0.12f;
// A timing module's dip lies at least this share of the contrast below the finder's light ring:
// on the far side of a tilted symbol its dark modules blur to little more than that.
constexpr float darkDipShare = 0.2f;
// Dark timing modules lie two modules apart, seen from one to three finder modules apart
// under perspective; a longer light run is the quiet zone.
constexpr float closestDips = 1.0f;
constexpr float farthestDips = 2.8f;
// Neighbouring spacings of a timing pattern differ by at most this share under perspective and
// the pixels' rounding of modules a pixel and a half wide.
constexpr float spacingChange = 0.5f;
// Greys this close to a dip's darkest count as its floor, whose middle is the dip's place.
constexpr float floorWidth = 2;
// Most dark timing modules past the finder (the 17-module symbol's row holds five).
constexpr size_t mostDarkModules = 5;
constexpr size_t fewestDarkModules = 2;

struct Levels {
    float dark;
    float light;
};

// The dark modules of a timing pattern along one line, in matrix points.
using TimingLine = std::vector<KbVector2<float>>;

// How far, in modules, the lines tried beside the ring corners' own are moved across it at its
// start and at the finder's far corner: the corners of a binarized finder may lie a third of a
// module off, which its timing pattern's far end multiplies.
constexpr float lineShift = 0.3f;

float greyAt(const BcGrayView& view, KbVector2<float> matrixPoint) {
    return bcGrayAt(*view.image, view.pictureOf(matrixPoint));
}

// The positions, in finder modules from `from`, of the dark modules the scan meets before the
// quiet zone or the picture's edge; none where the dips are not a timing pattern's.
std::optional<std::vector<float>> darkModulesAlong(const BcGrayView& view, KbVector2<float> from,
                                                   KbVector2<float> module, Levels levels) {
    const float contrast = levels.light - levels.dark;
    const float turn = turnShare * contrast;
    const float darkest = levels.light - darkDipShare * contrast;
    std::vector<float> dips;
    bool falling = true; // the scan starts inside the finder's dark ring
    float extreme = levels.dark;
    float extremeAt = 0;
    float floorEnd = 0;
    float lastDip = 0; // the corner module's centre
    // Beyond this distance from the last dip lies the quiet zone: the next dip can be no farther
    // than the last spacing allows, whatever the ground past the symbol shows.
    float reach = farthestDips;
    for (int i = 0; i <= scanModules * samplesPerModule; ++i) {
        const float t = float(i) / samplesPerModule;
        const float g = greyAt(view, from + module * t);
        // A symbol whose quiet zone the picture cut off ends at the picture's edge.
        if (g < 0)
            break;
        if (falling) {
            if (g < extreme - floorWidth) {
                extreme = g;
                extremeAt = t;
                floorEnd = t;
            } else if (g <= extreme + floorWidth) {
                extreme = std::min(extreme, g);
                floorEnd = t;
            } else if (g > extreme + turn) {
                const float dip = (extremeAt + floorEnd) / 2;
                // The first dip is the finder's own dark ring.
                if (dip > 0.5f) {
                    if (dip - lastDip > reach)
                        break;
                    if (extreme > darkest)
                        return std::nullopt;
                    reach = std::min(farthestDips, (1 + spacingChange) * (dip - lastDip));
                    dips.push_back(dip);
                    lastDip = dip;
                }
                falling = false;
                extreme = g;
                extremeAt = t;
            }
        } else if (g > extreme) {
            extreme = g;
            extremeAt = t;
        } else if (g < extreme - turn) {
            falling = true;
            extreme = g;
            extremeAt = t;
            floorEnd = t;
        }
        if (t - lastDip > reach && (!falling || extremeAt - lastDip > reach))
            break;
    }
    if (dips.size() < fewestDarkModules || dips.size() > mostDarkModules)
        return std::nullopt;
    // The first dark module lies two modules past the corner module's centre.
    if (dips[0] < closestDips || dips[0] > farthestDips)
        return std::nullopt;
    for (size_t i = 1; i < dips.size(); ++i) {
        const float step = dips[i] - dips[i - 1];
        if (step < closestDips || step > farthestDips)
            return std::nullopt;
        if (i >= 2) {
            const float before = dips[i - 1] - dips[i - 2];
            if (std::abs(step - before) > spacingChange * before)
                return std::nullopt;
        }
    }
    return dips;
}

// The timing patterns seen along the line from the corner module `from` one module `module` at a
// time and along lines beside it, moved across it by `across` (one module across).
std::vector<TimingLine> timingLines(const BcGrayView& view, KbVector2<float> from, KbVector2<float> module,
                                    KbVector2<float> across, Levels levels) {
    std::vector<TimingLine> lines;
    for (const float shift : {0.0f, -lineShift, lineShift})
        for (const float tilt : {0.0f, -lineShift, lineShift}) {
            const KbVector2<float> start = from + across * shift;
            const KbVector2<float> step = module + across * (tilt / 6);
            if (const auto dips = darkModulesAlong(view, start, step, levels)) {
                TimingLine line;
                for (const float t : *dips)
                    line.push_back(start + step * t);
                lines.push_back(std::move(line));
            }
        }
    return lines;
}

// The mean of the dark modules' places over the lines that show so many: lines beside a
// timing pattern's middle that still meet its modules lie on both sides of it. Empty where no
// line shows that many.
std::vector<KbVector2<float>> meanWith(const std::vector<TimingLine>& lines, size_t count) {
    std::vector<KbVector2<float>> mean(count);
    int n = 0;
    for (const TimingLine& line : lines)
        if (line.size() == count) {
            for (size_t i = 0; i < count; ++i)
                mean[i] = mean[i] + line[i];
            ++n;
        }
    if (n == 0)
        return {};
    for (KbVector2<float>& point : mean)
        point = point * (1.0f / float(n));
    return mean;
}

} // namespace

std::optional<BcMicroQrGreyTiming> bcFindMicroQrTimingInGrey(const BcGrayView& view, KbVector2<float> centre,
                                                             const std::vector<KbVector2<float>>& inner,
                                                             const std::vector<KbVector2<float>>& outer) {
    if (view.image == nullptr || inner.size() != 4 || outer.size() != 4)
        return std::nullopt;
    // The finder's corner modules (dark) and the middle of its white ring beside each.
    KbVector2<float> corners[4];
    Levels levels{0, 0};
    for (size_t k = 0; k < 4; ++k) {
        corners[k] = (inner[k] + outer[k]) * 0.5f;
        const float dark = greyAt(view, corners[k]);
        const float light = greyAt(view, centre + (inner[k] - centre) * 0.8f);
        if (dark < 0 || light < 0)
            return std::nullopt;
        levels.dark += dark / 4;
        levels.light += light / 4;
    }
    if (levels.light - levels.dark <= 0)
        return std::nullopt;
    std::optional<BcMicroQrGreyTiming> best;
    for (int k = 0; k < 4; ++k) {
        const KbVector2<float> p = corners[k];
        const KbVector2<float> q = corners[(k + 1) % 4];
        const KbVector2<float> s = corners[(k + 3) % 4];
        // The corner modules' centres lie six modules apart on the symbol's outer row and
        // column, which a perspective keeps straight.
        const KbVector2<float> rowModule = (q - p) * (1.0f / 6);
        const KbVector2<float> columnModule = (s - p) * (1.0f / 6);
        const std::vector<TimingLine> rows = timingLines(view, q, rowModule, columnModule, levels);
        if (rows.empty())
            continue;
        const std::vector<TimingLine> columns = timingLines(view, s, columnModule, rowModule, levels);
        // The most dark modules both patterns show.
        for (size_t count = mostDarkModules; count >= fewestDarkModules; --count) {
            if (best && best->row.size() >= count)
                break;
            TimingLine row = meanWith(rows, count);
            TimingLine column = meanWith(columns, count);
            if (!row.empty() && !column.empty()) {
                best = BcMicroQrGreyTiming{k, std::move(row), std::move(column)};
                break;
            }
        }
    }
    if (best) {
        const KbVector2<float> p = corners[best->corner];
        if (kbCross(corners[(best->corner + 1) % 4] - p, corners[(best->corner + 3) % 4] - p) <= 0)
            return std::nullopt;
    }
    return best;
}
