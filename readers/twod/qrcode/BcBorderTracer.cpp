/*
 * Measures a QR symbol in a binarized image by sampling pixel lines and tracing short borders. A
 * ray scan collects the edge pixels of black runs, and the corner methods take such points, using
 * the direction from first to last to pick one corner on a traced contour. Both corner methods
 * share one edge tracer and set its turn and step limit before tracing, so neither relies on what
 * the other left there. The timing count stands apart: it needs only two paths and the image, and
 * accepts a result when both paths agree.
 */
#include "readers/twod/qrcode/BcBorderTracer.h"

#include "readers/twod/PixelLine.h"
#include "readers/twod/ProfileRuns.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float degreesPerRadian = 180 / 3.1415927f;
constexpr float cornerReachModules = 7;
constexpr float cornerTraceModules = 2.5f;
constexpr float rayPointTraceModules = 1.5f;
constexpr int timingPatternsOutside = 12;  // modules of the two finders beyond the counted timing paths
// The least share of a module that a narrowed dark module may keep and still count.
constexpr float narrowDarkShare = 0.3f;
// Profile colours of the timing count, and the end hint that asks for a light module beyond.
constexpr int kDark = 0;
constexpr int kLight = 1;
constexpr int kLightBeyond = 1;

// A zero vector has no direction and comes out as NaN, which isUsablePoint then rejects for
// callers that check the resulting point.
KbVector2<float> unit(KbVector2<float> v) { return v * (1 / std::sqrt(kbSquaredLength(v))); }

KbVector2<int> rounded(KbVector2<float> p) { return {int(std::round(p.x)), int(std::round(p.y))}; }

// Pixel lines take only points a pixel position can be computed from.
bool isUsablePoint(KbVector2<float> p) {
    // Up to 2^24 a float still holds every whole number exactly. NaN and infinity fail the
    // comparisons too.
    constexpr float limit = 1 << 24;
    return std::abs(p.x) < limit && std::abs(p.y) < limit;
}

bool isInside(KbVector2<float> p, const zxing::BitMatrix& image) {
    return p.x >= 0 && p.y >= 0 && p.x < float(image.getWidth()) && p.y < float(image.getHeight());
}

// Modules along a segment of a timing pattern by the profile-run analysis, which also
// counts modules that merged into one run or that noise split. Both ends lie in the
// middle of dark modules (a finder's corner module, an alignment pattern's centre), whose
// halves count as modules: the next module of the pattern beyond either end is light.
std::optional<int> countModulesOnSegment(KbVector2<float> from, KbVector2<float> to, const zxing::BitMatrix& image) {
    // The line is sampled step by step into a dark and light profile; if the analysis rejects it,
    // the segment has no count rather than a count of 0.
    const zxing::PixelLine line(image, from, to);
    zxing::ProfileRuns profile;
    for (int i = 0; i < line.stepCount(); ++i)
        profile.appendSample(line.isBlackAt(i) ? kDark : kLight);
    std::vector<float> modules;
    if (!zxing::analyzeProfileRuns({5, kLightBeyond, kLightBeyond}, profile, modules))
        return std::nullopt;
    return int(modules.size());
}

std::optional<int> countModulesAlongPath(KbVector2<float> origin, const std::vector<KbVector2<float>>& through,
                                         KbVector2<float> end, const zxing::BitMatrix& image) {
    std::vector<KbVector2<float>> path{origin};
    path.insert(path.end(), through.begin(), through.end());
    path.push_back(end);
    // All points are checked before any segment is sampled, so one point outside the image rejects
    // the whole path.
    for (const auto& p : path)
        if (!(isInside(p, image)))
            return std::nullopt;
    int count = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const auto segment = countModulesOnSegment(path[i], path[i + 1], image);
        if (!segment)
            return std::nullopt;
        count += *segment;
    }
    // A module at a joint is counted on both of its segments.
    return count - int(through.size());
}

}  // namespace

// Only the address of the image is kept, so the image must outlive the tracer.
BcBorderTracer::BcBorderTracer(const zxing::BitMatrix& image)
    : image(&image), edgeTracer(image, false) {}

std::optional<std::vector<KbVector2<float>>> BcBorderTracer::scanTransitionsAlongRay(KbVector2<float> start,
                                                                                     KbVector2<float> direction,
                                                                                     int flags, int& runCount,
                                                                                     float& rmsStep) {
    runCount = 0;
    rmsStep = 0;
    const double w = image->getWidth();
    const double h = image->getHeight();
    // The ray is as long as the image diagonal, so from a start inside the image it can reach the
    // border in any direction.
    const float length = float(std::sqrt(w * w + h * h));
    if (!isUsablePoint(start) || !isUsablePoint(start + direction * length))
        return std::nullopt;
    const zxing::PixelLine line(*image, start, start + direction * length);
    const int steps = line.stepCount();
    if (steps < 6)
        return std::nullopt;

    bool colour = line.isBlackAt(0);
    // Tells after the loop whether the scan stopped on a dark run that must not count as a module.
    bool endColour = colour;
    int transitions = 0;
    int previousStep = 0;
    float previousD2 = 0;
    float mean = 0;
    std::vector<KbVector2<float>> points;
    // The limits are squared to compare with squared lengths, which saves a root per run. With
    // moduleSize 4 and moduleTolerance 0.5 they are 4 and 36, so runs of 2 to 6 pixels pass.
    const float runLow = (1 - runTolerance) * (1 - runTolerance);
    const float runHigh = (1 + runTolerance) * (1 + runTolerance);
    const float moduleLow = (1 - moduleTolerance) * (1 - moduleTolerance) * moduleSize * moduleSize;
    const float moduleHigh = (1 + moduleTolerance) * (1 + moduleTolerance) * moduleSize * moduleSize;
    const float narrowestDark = narrowDarkShare * narrowDarkShare * moduleSize * moduleSize;
    for (int n = 1; n < steps; ++n) {
        if (line.isBlackAt(n) != colour) {
            const bool closed = colour;  // colour of the run this transition closes
            float d2 = 0;
            // The first transition only ends the run the start lies in, whose full length is
            // unknown. Lengths are therefore measured from the second transition, and neighbours
            // compared from the third.
            if (transitions >= 1) {
                d2 = kbSquaredLength(line.pointAt(float(n)) - line.pointAt(float(previousStep)));
                const bool irregular = transitions >= 2 && runTolerance > 0 &&
                                       (runLow * previousD2 > d2 || d2 > runHigh * previousD2);
                const bool offModule = moduleSize > 0 && moduleTolerance > 0 && (d2 < moduleLow || d2 > moduleHigh);
                if (irregular || offModule) {
                    // A dark module seen smaller than the rest, as the last one before a quiet zone is
                    // when the far side of a tilted symbol blurs into it, still closes: it counts.
                    const bool narrowDark = closed && !irregular && d2 < moduleLow && d2 >= narrowestDark;
                    // Set only when a rejected dark run stops the scan: its first pixel may
                    // already be collected, and the count below takes it off again. A rejected
                    // light run leaves nothing to take off.
                    endColour = closed && !narrowDark;
                    break;
                }
            }
            colour = !closed;
            ++transitions;
            // Running mean of the squared run lengths. The first transition has no length and is
            // left out, hence the divisor of transitions - 1.
            if (transitions >= 2)
                mean += (d2 - mean) / float(transitions - 1);
            if ((flags & firstBlackOfRun) && !closed)
                points.push_back({float(line.getXAt(n)), float(line.getYAt(n))});
            // The change is seen at step n, so the last black pixel is one step back.
            if ((flags & lastBlackOfRun) && closed)
                points.push_back({float(line.getXAt(n - 1)), float(line.getYAt(n - 1))});
            previousStep = n;
            previousD2 = d2;
        }
        if (n == steps - 1)
            endColour = colour;
    }
    rmsStep = std::sqrt(mean);
    // Until the corrections below this is the raw number of points, and it stays so when fewer
    // than two were found.
    runCount = int(points.size());
    if (points.size() < 2)
        return std::nullopt;
    // Runs cut by the ray's start or left open at its end are not modules.
    const bool lastOnly = flags == lastBlackOfRun;
    const bool firstOnly = flags == firstBlackOfRun;
    // A dark run cut by the start gives a last pixel but no first one, so it matters only if last
    // pixels are collected.
    if (!firstOnly && line.isBlackAt(0))
        --runCount;
    if (!lastOnly && endColour)
        --runCount;
    // With both flags a whole run gives two points. A start in black followed by three whole runs
    // gives 7 points, less 1 for the cut run, halved to 3.
    if (!lastOnly && !firstOnly)
        runCount /= 2;
    if (runCount <= 1)
        return std::nullopt;
    return points;
}

std::optional<BcBorderTracer::BlackRun> BcBorderTracer::measureBlackRunBeyondRay(
    const std::vector<KbVector2<float>>& rayPoints, float cornerModuleSize) const {
    if (rayPoints.size() < 4)
        return std::nullopt;
    const KbVector2<float> last = rayPoints.back();
    const KbVector2<float> direction = last - rayPoints.front();
    const float reach = cornerReachModules * cornerModuleSize;
    // If the first and last ray points coincide the direction is NaN, and this check ends the
    // search.
    if (!isUsablePoint(last) || !isUsablePoint(last + unit(direction) * reach))
        return std::nullopt;
    const zxing::PixelLine line(*image, last, last + unit(direction) * reach);
    int black = 0;
    // The first light step ends the run, even if more black follows.
    while (black < line.stepCount() && line.isBlackAt(black))
        ++black;
    BlackRun run;
    run.lastStep = black - 1;
    run.length = std::sqrt(kbSquaredLength(last - line.pointAt(float(run.lastStep))));
    // With a module size of 4 the reach is 28 pixels, so the run must be longer than 14.
    run.inRange = 0.5 * double(reach) < double(run.length) && double(run.length) < 1.3 * double(reach);
    return run;
}

std::optional<BcBorderTracer::RayCorner> BcBorderTracer::findCornerBeyondRay(
    const std::vector<KbVector2<float>>& rayPoints, int turn, float cornerModuleSize) {
    const auto run = measureBlackRunBeyondRay(rayPoints, cornerModuleSize);
    if (!run || !run->inRange)
        return std::nullopt;
    const KbVector2<float> last = rayPoints.back();
    const KbVector2<float> direction = last - rayPoints.front();
    // Set on every call because traceCornersFromRayPoints leaves its own turn and a shorter limit
    // in the shared tracer. A module size of 4 allows 10 steps here.
    edgeTracer.turn = turn != 0;
    edgeTracer.maxSteps = int(cornerTraceModules * double(cornerModuleSize));
    RayCorner corner;
    if (!edgeTracer.traceBorder(rounded(last), corner.contour))
        return std::nullopt;
    // Without a turn the flag picks the quadrant before the ray's own, so the two trace directions
    // look for different extremes.
    const auto index = selectCornerForRay(corner.contour, direction, turn == 0 ? 1 : 0);
    if (!index)
        return std::nullopt;
    corner.index = *index;
    return corner;
}

std::optional<size_t> BcBorderTracer::selectCornerForRay(const std::vector<KbVector2<float>>& contour,
                                                         KbVector2<float> direction, int flag) const {
    const auto [angle, side] = rayAngleAndSide(direction);
    // Near an axis the corner is found from the side code and the mode is ignored, so the 2 has no
    // effect there.
    const int mode = isNearAxisAngle(angle) ? 2 : diagonalCornerMode(direction, flag);
    return cornerIndexOnContour(contour, mode, side, angle);
}

std::optional<std::vector<KbVector2<float>>> BcBorderTracer::traceCornersFromRayPoints(
    const std::vector<KbVector2<float>>& rayPoints, int turn, int mode, float cornerModuleSize) {
    // Written as a negation so that NaN fails too; the bound keeps the conversion to int below in
    // range.
    if (!(std::abs(cornerModuleSize) < 1e6f))
        return std::nullopt;
    edgeTracer.turn = turn != 0;
    edgeTracer.maxSteps = int(rayPointTraceModules * double(cornerModuleSize));
    std::vector<KbVector2<float>> corners;
    // No ray points is a success with no corners, unlike a failed trace.
    if (rayPoints.empty())
        return corners;
    // One angle and side from the whole ray serve every point, so all corners are chosen by the
    // same rule.
    const auto [angle, side] = rayAngleAndSide(rayPoints.back() - rayPoints.front());
    for (const auto& p : rayPoints) {
        if (!isUsablePoint(p))
            return std::nullopt;
        // The contour handed to the trace already holds the ray point. Near an axis, index 0 is
        // the point the others are measured against; elsewhere it is skipped.
        std::vector<KbVector2<float>> contour{p};
        if (!edgeTracer.traceBorder(rounded(p), contour))
            return std::nullopt;
        const auto index = cornerIndexOnContour(contour, mode, side, angle);
        if (!index)
            return std::nullopt;
        // One corner is added per point, so corners[i] belongs to rayPoints[i]; skipping a failed
        // point would break that pairing.
        corners.push_back(contour[*index]);
    }
    return corners;
}

BcRayAngleAndSide rayAngleAndSide(KbVector2<float> d) {
    BcRayAngleAndSide result;
    // A vertical direction gets angle 0 instead of a division by zero, which isNearAxisAngle
    // treats like 90. The side still tells up from down: (3, -4) gives about -53 degrees and side
    // 0.
    result.angle = d.x == 0 ? 0 : std::atan(d.y / d.x) * degreesPerRadian;
    if (d.x == 0 || std::abs(d.x) <= std::abs(d.y))
        result.side = d.y > 0 ? 2 : 0;
    else
        result.side = d.x > 0 ? 1 : 3;
    return result;
}

bool isNearAxisAngle(float angle) {
    if (!std::isfinite(angle))
        return false;
    // The fraction is cut off first, so 9.9 is near an axis and 10 is not, while 80.9 is not and
    // 81 is.
    const int a = std::abs(int(std::trunc(angle))) % 90;
    return a < 10 || a > 80;
}

int diagonalCornerMode(KbVector2<float> d, int flag) {
    int quadrant = 3;
    if (d.x > 0 && d.y < 0)
        quadrant = 0;
    else if (d.x > 0 && d.y > 0)
        quadrant = 1;
    else if (d.x < 0 && d.y > 0)
        quadrant = 2;
    // Adding 3 instead of subtracting 1 keeps the value from going negative: quadrant 0 becomes 3.
    return flag == 1 ? (quadrant + 3) % 4 : quadrant;
}

std::optional<size_t> medianExtremeIndex(const std::vector<KbVector2<float>>& contour, int mode) {
    if (mode < 0 || mode > 3 || contour.size() < 2)
        return std::nullopt;
    // Even modes compare x and odd ones y; modes below 2 look for the least value, the others for
    // the greatest.
    const auto value = [&](size_t i) { return mode % 2 == 0 ? contour[i].x : contour[i].y; };
    const bool wantLeast = mode < 2;
    float extreme = value(1);
    std::vector<size_t> ties;
    for (size_t i = 1; i < contour.size(); ++i) {
        const float v = value(i);
        if (wantLeast ? v < extreme : v > extreme) {
            ties.assign(1, i);
            extreme = v;
        } else if (v == extreme) {
            ties.push_back(i);
        }
    }
    // Empty only when the coordinate at index 1 is NaN, since otherwise that point ties with
    // itself.
    if (ties.empty())
        return std::nullopt;
    // A flat side of the contour gives many equal points, and the middle one in contour order
    // stands for it. Ties at 3, 4, 5 and 6 give 5.
    return ties[ties.size() / 2];
}

std::optional<size_t> cornerIndexOnContour(const std::vector<KbVector2<float>>& contour, int mode, int side,
                                           float angle) {
    if (!isNearAxisAngle(angle))
        return medianExtremeIndex(contour, mode);
    if (contour.size() < 2)
        return std::nullopt;
    const KbVector2<float> p0 = contour[0];
    for (size_t i = 1; i < contour.size(); ++i) {
        const KbVector2<float> p = contour[i];
        const bool alongRay = (side == 0 && p.y < p0.y) || (side == 1 && p.x > p0.x) || (side == 2 && p.y > p0.y) ||
                              (side == 3 && p.x < p0.x);
        // The corner is the last point before the contour first passes its start in the ray's
        // direction. On side 1, x values of 10, 10, 9, 11 give index 2. A contour that never gets
        // past its start has no corner.
        if (alongRay)
            return i - 1;
    }
    return std::nullopt;
}

std::optional<int> countTimingModules(const TimingModulePaths& paths, const zxing::BitMatrix& image) {
    const auto one = countModulesAlongPath(paths.origin, paths.throughOne, paths.endOne, image);
    const auto two = countModulesAlongPath(paths.origin, paths.throughTwo, paths.endTwo, image);
    // Both paths must be counted and agree, so a miscount on one of them gives no dimension
    // instead of a wrong one.
    if (!one || !two || *one != *two)
        return std::nullopt;
    // In a 21-module symbol the timing path from corner module to corner module holds 9 modules,
    // and 9 + 12 = 21.
    return *one + timingPatternsOutside;
}
