#include "readers/twod/datamatrix/SymbolCandidate.h"

#include "base/KbPixelMath.h"
#include "base/KbFitLine.h"
#include "readers/twod/datamatrix/DataRegions.h"
#include "readers/twod/datamatrix/LCornerArms.h"
#include "readers/twod/datamatrix/ProjectedTiming.h"
#include "readers/twod/datamatrix/TimingModules.h"

#include <algorithm>
#include <cmath>

namespace zxing::datamatrix {
namespace {

using Vec = KbVector2<float>;

float norm(Vec a) { return std::hypot(a.x, a.y); }

constexpr float minimumArmLength = 30;
// An L whose grid does not fit is still worth an enlarged look when the best size's timing
// modules, placed by its corners, alternate this well: texture's seldom do.
constexpr float leastUnfittedAgreement = 0.65f;
// The sides of a symbol differ at most fourfold (8 x 32); an L with one arm far longer than
// the other, as a bar's end and side make, is no finder even if the arms are measured roughly.
constexpr float maximumArmRatio = 6;

// Two looks at a region find most Ls alike, on other scanlines; only an L found again exactly
// is left out: one a fraction of a pixel off, as the second look's rougher traces give along a
// ragged finder, may fit where the first did not.
bool sameCorner(const LCornerCandidate& x, const LCornerCandidate& y) {
    return x.inverted == y.inverted && x.a == y.a && x.p == y.p && x.b == y.b;
}

// Corners far outside the frame saturate rather than overflow the int.
KbVector2<int> roundedAwayFromZero(Vec p) {
    return {kbRoundToInt(p.x), kbRoundToInt(p.y)};
}

bool darkAt(const BitMatrix& image, float x, float y, bool darkBit) {
    if (!std::isfinite(x) || !std::isfinite(y) || image.getWidth() == 0 || image.getHeight() == 0)
        return !darkBit;
    const int px = std::clamp(int(std::floor(x)), 0, image.getWidth() - 1);
    const int py = std::clamp(int(std::floor(y)), 0, image.getHeight() - 1);
    return image.get(px, py) == darkBit;
}

// The dark pixels of the kw x kh box around centre, each read as darkAt reads it. A box
// inside the image reads its pixels without clamping each: the samples' columns and
// rows grow with dx and dy, so the corner samples bound them all.
int darkPixelsInBox(const BitMatrix& image, Vec centre, int kw, int kh, bool darkBit) {
    const int left = -(kw / 2);
    const int right = kw - kw / 2 - 1;
    const int top = -(kh / 2);
    const int bottom = kh - kh / 2 - 1;
    int count = 0;
    if (std::isfinite(centre.x) && std::isfinite(centre.y) && std::floor(centre.x + float(left)) >= 0 &&
        std::floor(centre.x + float(right)) < float(image.getWidth()) && std::floor(centre.y + float(top)) >= 0 &&
        std::floor(centre.y + float(bottom)) < float(image.getHeight())) {
        for (int dy = top; dy <= bottom; ++dy) {
            const int y = int(std::floor(centre.y + float(dy)));
            for (int dx = left; dx <= right; ++dx)
                if (image.get(int(std::floor(centre.x + float(dx))), y) == darkBit)
                    ++count;
        }
        return count;
    }
    for (int dy = top; dy <= bottom; ++dy)
        for (int dx = left; dx <= right; ++dx)
            if (darkAt(image, centre.x + float(dx), centre.y + float(dy), darkBit))
                ++count;
    return count;
}

// Whether the line depth pixels inside the arm from corner to end keeps the finder's colour:
// it may change colour at most once every eight pixels, as a slightly slanted arm, noise or
// an arm carried past its finder's end make it do. An arm along the edge of a run of bars
// (a stacked code's top or bottom edge) changes colour at every bar.
bool solidBeside(const BitMatrix& image, Vec corner, Vec end, Vec inward, float depth, bool darkBit) {
    const float length = norm(end - corner);
    const int samples = int(length);
    if (samples < 2)
        return true;
    const Vec step = (end - corner) * (1 / length);
    const Vec start = corner + inward * depth;
    // Along bars the allowance runs out early: the rest of the line is not read.
    int changesLeft = std::max(4, samples / 8);
    bool previous = darkAt(image, start.x, start.y, darkBit);
    for (int i = 1; i < samples; ++i) {
        const Vec at = start + step * float(i);
        const bool dark = darkAt(image, at.x, at.y, darkBit);
        if (dark != previous && --changesLeft < 0)
            return false;
        previous = dark;
    }
    return true;
}

// A value beyond either end of the list, extrapolated from the two nearest.
float extended(const std::vector<float>& list, int index) {
    const int n = int(list.size());
    if (index < 0)
        return 2 * list[0] - list[1];
    if (index >= n)
        return 2 * list[size_t(n - 1)] - list[size_t(n - 2)];
    return list[size_t(index)];
}

void initialiseNodeCells(const PerspectiveTransform& toImage, DataMatrixCandidate& candidate,
                         const std::vector<float>& xs, const std::vector<float>& ys, int sr, int sc) {
    auto at = [&](float x, float y) { return toImage.transform({x, y}); };
    for (int i = 0; i < candidate.regionRows; ++i)
        for (int k = 0; k < candidate.regionColumns; ++k) {
            const float xb = extended(xs, k * sc - 1);
            const float xf = extended(xs, k * sc);
            const float xl = extended(xs, k * sc + sc - 1);
            const float xL = (xb + xf) / 2;
            const float yb = extended(ys, i * sr - 1);
            const float yf = extended(ys, i * sr);
            const float yl = extended(ys, (i + 1) * sr - 1);
            const float yB = (yb + yf) / 2;
            NodeCell& node = candidate.node(i, k);
            node.bottom = {at(xL, yB), at(xl, yB)};
            node.below = {at(xb, yb), at(xl, yb)};
            node.bottomCentre = {at(xf, yf), at(xl, yf)};
            node.left = {at(xL, yB), at(xL, yl)};
            node.leftOf = {at(xb, yb), at(xb, yl)};
            node.leftCentre = {at(xf, yf), at(xf, yl)};
        }
}

// The outer border points of one region row (or column), fitted as a line; two zero
// points when the fit fails. Nothing when fewer than two points fall inside.
std::optional<ImageSegment> fitOuterEdge(const std::vector<Vec>& border, const std::vector<float>& frameCoordinate,
                                         float from, float to) {
    std::vector<Vec> kept;
    for (size_t i = 0; i < border.size(); ++i)
        if (frameCoordinate[i] >= from && frameCoordinate[i] <= to)
            kept.push_back(border[i]);
    if (kept.size() < 2)
        return std::nullopt;
    const Vec d = kept.back() - kept.front();
    const float n = norm(d);
    const Vec u = n > 0 ? d * (1 / n) : Vec{0, 0};
    KbFitLine::Segment<float> segment;
    uint64_t inliers = 0;
    if (!KbFitLine::fit(KbFitLine{{u.x, u.y, -u.y, u.x}, 3.0f}, kept, segment, inliers))
        return ImageSegment{};
    return ImageSegment{{segment.x1, segment.y1}, {segment.x2, segment.y2}};
}

std::vector<float> frameCoordinates(const PerspectiveTransform& toFrame, const std::vector<Vec>& points, bool wantX) {
    std::vector<float> values;
    for (const Vec& point : points) {
        const Vec mapped = toFrame.transform(point);
        values.push_back(wantX ? mapped.x : mapped.y);
    }
    return values;
}

// The symbol's right and top outer edges, one line per region row and column,
// stored where the refinement of the outer regions looks for them.
bool fitOuterTimingEdges(const BcLCornerArms& arms, const PerspectiveTransform& toFrame,
                         const std::vector<float>& xs, const std::vector<float>& ys, int sr, int sc,
                         DataMatrixCandidate& candidate) {
    const std::vector<Vec> right = resamplePolyline(arms.sideTwo);
    const std::vector<Vec> top = resamplePolyline(arms.sideOne);
    const std::vector<float> rightY = frameCoordinates(toFrame, right, false);
    const std::vector<float> topX = frameCoordinates(toFrame, top, true);
    for (int i = 0; i < candidate.regionRows; ++i) {
        const auto edge = fitOuterEdge(right, rightY, ys[size_t(i * sr)], ys[size_t((i + 1) * sr - 1)]);
        if (!edge)
            return false;
        candidate.node(i, candidate.regionColumns).left = *edge;
    }
    for (int k = 0; k < candidate.regionColumns; ++k) {
        const auto edge = fitOuterEdge(top, topX, xs[size_t(k * sc)], xs[size_t((k + 1) * sc - 1)]);
        if (!edge)
            return false;
        candidate.node(candidate.regionRows, k).bottom = *edge;
    }
    return true;
}

// The centres of `count` modules filling `length`.
std::vector<float> evenlySpaced(int count, float length) {
    std::vector<float> centres;
    for (int j = 0; j < count; ++j)
        centres.push_back(evenModuleCentre(j, count, length));
    return centres;
}

struct SizedTiming {
    const Version* version;
    const TimingModules* columns;
    const TimingModules* rows;
};

// The first pair of readings, best column reading first, whose counts make a symbol size.
std::optional<SizedTiming> symbolSizeOf(const std::vector<TimingModules>& columnReadings,
                                        const std::vector<TimingModules>& rowReadings) {
    for (const TimingModules& columns : columnReadings)
        for (const TimingModules& rows : rowReadings)
            if (const Version* version =
                    Version::getVersionForDimensions(int(rows.centres.size()), int(columns.centres.size())))
                return SizedTiming{version, &columns, &rows};
    return std::nullopt;
}

} // namespace

bool looksLikeFinder(const BitMatrix& image, const LCornerCandidate& candidate) {
    const Vec alongA = candidate.a - candidate.p;
    const Vec alongB = candidate.b - candidate.p;
    if (!(norm(alongA) > 0) || !(norm(alongB) > 0))
        return true;
    const Vec uA = alongA * (1 / norm(alongA));
    const Vec uB = alongB * (1 / norm(alongB));
    // Inside each arm: towards the other arm, square to its own.
    const Vec inA = uB - uA * (uA.x * uB.x + uA.y * uB.y);
    const Vec inB = uA - uB * (uA.x * uB.x + uA.y * uB.y);
    if (!(norm(inA) > 0) || !(norm(inB) > 0))
        return true;
    const bool darkBit = !candidate.inverted;
    // The first module lies within a pixel or so of the fitted edge at two pixels a
    // module; the depths around that allow for the edge being off by a pixel.
    auto solid = [&](Vec end, Vec inward) {
        for (const float depth : {1.0f, 2.0f, 3.0f})
            if (solidBeside(image, candidate.p, end, inward, depth, darkBit))
                return true;
        return false;
    };
    if (!solid(candidate.a, inA * (1 / norm(inA))) || !solid(candidate.b, inB * (1 / norm(inB))))
        return false;
    // A bar's corner makes an L with solid arms too, but the bar fills it: the middle of
    // a symbol holds light modules as well as dark ones.
    int filled = 0;
    constexpr int grid = 6;
    for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j) {
            const Vec at = candidate.p + alongA * (0.2f + 0.6f * float(i) / (grid - 1)) +
                           alongB * (0.2f + 0.6f * float(j) / (grid - 1));
            filled += darkAt(image, at.x, at.y, darkBit);
        }
    return filled < grid * grid - 1;
}

bool isUsableTransform(const PerspectiveTransform& t) {
    if (t.a13 == 0 && t.a23 == 0 && t.a33 == 0)
        return false;
    for (const float value : {t.a11, t.a12, t.a13, t.a21, t.a22, t.a23, t.a31, t.a32, t.a33})
        if (!std::isfinite(value))
            return false;
    return true;
}

std::vector<Vec> resamplePolyline(const std::vector<Vec>& polyline) {
    std::vector<Vec> points;
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        const Vec a = polyline[i];
        const Vec b = polyline[i + 1];
        const float length = norm(b - a);
        if (!(length >= 1))
            continue;
        const int n = int(std::lround(length));
        for (int j = 0; j < n; ++j)
            points.push_back(a + (b - a) * (float(j) / length));
    }
    return points;
}

namespace {

// Where the size comes from: the traced timing counts first, or the grey alone.
enum class Sizing { traced, greyOnly };

std::optional<DataMatrixCandidate> fitGrid(const BitMatrix& image, const LCornerCandidate& candidate,
                                           float* timingAgreement, const BcGrayView& grey, Sizing sizing) {
    const auto arms = findLCornerArms(image, {candidate.a, candidate.p, candidate.b, candidate.inverted});
    if (!arms)
        return std::nullopt;
    const Vec a = arms->p;
    const Vec p = arms->c;
    const Vec b = arms->q;
    // Where the refined sides meet: the traced corner can be pixels off when a side's
    // last traced piece runs at a slant.
    const Vec d = arms->sideOne.back();
    const TimingEdgeInput corners{a, p, b, d, arms->inverted};
    const std::vector<TimingModules> columnReadings =
        sizing == Sizing::traced ? locateTimingModules(image, corners, arms->sideOne) : std::vector<TimingModules>{};
    const std::vector<TimingModules> rowReadings =
        sizing == Sizing::traced ? locateTimingModules(image, corners, arms->sideTwo) : std::vector<TimingModules>{};
    const float l = norm(d - a);
    const float m = norm(b - d);
    const Ref<PerspectiveTransform> toImage = PerspectiveTransform::quadrilateralToQuadrilateral(
        0, 0, 0, m, l, m, l, 0, p.x, p.y, a.x, a.y, d.x, d.y, b.x, b.y);
    const Ref<PerspectiveTransform> toFrame = PerspectiveTransform::quadrilateralToQuadrilateral(
        p.x, p.y, a.x, a.y, d.x, d.y, b.x, b.y, 0, 0, 0, m, l, m, l, 0);
    if (!isUsableTransform(*toImage) || !isUsableTransform(*toFrame))
        return std::nullopt;
    const auto sized = symbolSizeOf(columnReadings, rowReadings);
    const Version* version = sized ? sized->version : nullptr;
    bool sizeFromGrey = false;
    if (!sized) {
        ProjectedSize projected;
        if (sizing == Sizing::traced) {
            projected = sizeFromProjectedTiming(image, *toImage, l, m, arms->inverted);
            if (timingAgreement)
                *timingAgreement = projected.agreement;
        }
        sizeFromGrey = projected.version == nullptr;
        if (sizeFromGrey)
            projected = sizeFromProjectedGreyTiming(grey, *toImage, l, m, arms->inverted);
        version = projected.version;
    }
    if (version == nullptr)
        return std::nullopt;
    const int rows = version->getSymbolSizeRows();
    const int columns = version->getSymbolSizeColumns();
    const int sr = version->getDataRegionSizeRows() + 2;
    const int sc = version->getDataRegionSizeColumns() + 2;
    DataMatrixCandidate result;
    result.version = version;
    result.corners = {roundedAwayFromZero(a), roundedAwayFromZero(p), roundedAwayFromZero(b), roundedAwayFromZero(d)};
    result.inverted = arms->inverted;
    result.finder = candidate;
    result.sizeFromBestTiming =
        sized && sized->columns == &columnReadings.front() && sized->rows == &rowReadings.front();
    result.sizeFromGrey = sizeFromGrey;
    result.regionRows = rows / sr;
    result.regionColumns = columns / sc;
    result.cells.assign(size_t((result.regionRows + 1) * (result.regionColumns + 1)), NodeCell{});
    const std::vector<float> xs =
        sized ? frameCoordinates(*toFrame, sized->columns->centres, true) : evenlySpaced(columns, l);
    const std::vector<float> ys =
        sized ? frameCoordinates(*toFrame, sized->rows->centres, false) : evenlySpaced(rows, m);
    initialiseNodeCells(*toImage, result, xs, ys, sr, sc);
    if (!fitOuterTimingEdges(*arms, *toFrame, xs, ys, sr, sc, result))
        return std::nullopt;
    result.blocks.push_back({0, rows - 1, columns, rows, toImage, xs, ys});
    if (!refineDataRegions(image, result))
        return std::nullopt;
    return result;
}

} // namespace

std::optional<DataMatrixCandidate> fitDataMatrixGrid(const BitMatrix& image, const LCornerCandidate& candidate,
                                                     float* timingAgreement, const BcGrayView& grey) {
    return fitGrid(image, candidate, timingAgreement, grey, Sizing::traced);
}

std::optional<DataMatrixCandidate> refitWithGreyTimingSize(const BitMatrix& image, const DataMatrixCandidate& candidate,
                                                           const BcGrayView& grey) {
    if (grey.image == nullptr)
        return std::nullopt;
    std::optional<DataMatrixCandidate> refitted = fitGrid(image, candidate.finder, nullptr, grey, Sizing::greyOnly);
    if (refitted && refitted->version == candidate.version)
        return std::nullopt;
    return refitted;
}

std::optional<DataMatrixCandidate> detectDataMatrixCandidate(const LCornerParameters& parameters,
                                                             const BitMatrix& image, const BitMatrix& transposed) {
    std::vector<LCornerCandidate> tried;
    return detectDataMatrixCandidate(parameters, {image, transposed, image, 0}, tried);
}

std::optional<DataMatrixCandidate> detectDataMatrixCandidate(const LCornerParameters& parameters,
                                                             const LFinderLook& look,
                                                             std::vector<LCornerCandidate>& tried,
                                                             std::optional<LCornerCandidate>* unfittedFinder) {
    const BitMatrix& image = look.fitted;
    const Vec offset{float(look.offset), float(look.offset)};
    // A corner of texture whose timing readings disagree may still pair two of them into some
    // size: a later corner sized by its best readings comes first.
    std::optional<DataMatrixCandidate> lessSure;
    for (LCornerCandidate candidate : findLCornerCandidates(parameters, look.searched, look.searchedTransposed)) {
        if (std::max(norm(candidate.a - candidate.p), norm(candidate.b - candidate.p)) < minimumArmLength)
            continue;
        candidate.a = candidate.a + offset;
        candidate.p = candidate.p + offset;
        candidate.b = candidate.b + offset;
        const auto triedBefore = [&](const LCornerCandidate& t) { return sameCorner(t, candidate); };
        if (std::any_of(tried.begin(), tried.end(), triedBefore))
            continue;
        tried.push_back(candidate);
        extendCornerArms(image, candidate);
        const float armA = norm(candidate.a - candidate.p);
        const float armB = norm(candidate.b - candidate.p);
        if (std::max(armA, armB) > maximumArmRatio * std::min(armA, armB))
            continue;
        if (!looksLikeFinder(image, candidate))
            continue;
        float timingAgreement = 0;
        auto fitted = fitDataMatrixGrid(image, candidate, &timingAgreement, look.grey);
        if (fitted && fitted->sizeFromBestTiming)
            return fitted;
        // An L sized from the grey alone, where no binarized reading alternated well enough,
        // is as unsure as an unfitted one: a later corner sized from the binarized image comes
        // first, and the L keeps its claim to the enlarged look.
        const bool greySized = fitted && fitted->sizeFromGrey;
        if (fitted && (!lessSure || (lessSure->sizeFromGrey && !greySized)))
            lessSure = std::move(fitted);
        if ((!fitted || greySized) && timingAgreement >= leastUnfittedAgreement && unfittedFinder &&
            !*unfittedFinder)
            *unfittedFinder = candidate;
    }
    return lessSure;
}

bool sampleDataMatrixModules(const DataMatrixCandidate& candidate, const BitMatrix& image, bool boxSampling,
                             bool firstBlockOnly, BitMatrix& output) {
    const bool darkBit = !candidate.inverted;
    for (size_t index = 0; index < candidate.blocks.size(); ++index) {
        if (firstBlockOnly && index > 0)
            break;
        const SamplingBlock& block = candidate.blocks[index];
        if (block.transform.empty())
            continue;
        int kw = 0;
        int kh = 0;
        if (boxSampling) {
            if (block.xCentres.empty())
                continue;
            auto halfMean = [](const std::vector<float>& values) {
                double sum = 0;
                for (const float v : values)
                    sum += v;
                const double half = values.empty() ? 0 : sum / double(values.size()) / 2;
                return std::clamp(int(std::round(half)), 0, 5);
            };
            kw = halfMean(block.xCentres);
            kh = halfMean(block.yCentres);
        }
        const int threshold = std::max(kw * kh / 4, 1);
        for (size_t j = 0; j < block.xCentres.size(); ++j)
            for (size_t k = 0; k < block.yCentres.size(); ++k) {
                const int x = block.firstColumn + int(j);
                const int y = block.bottomRow - int(k);
                if (x < 0 || y < 0 || x >= output.getWidth() || y >= output.getHeight())
                    continue;
                const Vec centre = block.transform->transform({block.xCentres[j], block.yCentres[k]});
                bool dark = false;
                if (!boxSampling) {
                    dark = darkAt(image, centre.x, centre.y, darkBit);
                } else if (kw > 0 && kh > 0) {
                    dark = darkPixelsInBox(image, centre, kw, kh, darkBit) >= threshold;
                }
                if (dark != output.get(x, y))
                    output.flip(x, y);
            }
    }
    return true;
}

} // namespace zxing::datamatrix
