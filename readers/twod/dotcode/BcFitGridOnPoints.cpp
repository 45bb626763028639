#include "readers/twod/dotcode/BcFitGridOnPoints.h"

#include "base/KbFindHomography.h"
#include "base/KbNumeric.h"
#include "imaging/KbRoundHalfAway.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace {

constexpr float pi = 3.1415927f;
constexpr int angleBins = 500;
constexpr int directionKernelTaps = 51;
// Peaks closer than this (18 degrees) are one direction.
constexpr int peakSeparation = 50;
constexpr int spacingBins = 512;
constexpr int spacingKernelTaps = 11;
constexpr int shortestPeriod = 2;
constexpr int longestPeriod = 170;
constexpr int refineStep = 5;
constexpr int refineIterations = 1000;
// The refinement round after which a limit on the off-colour share is tested: from its
// square of 31 cells on, a symbol's grid holds its dots on one colour near the anchor.
constexpr int limitRound = 3;
constexpr int seedSize = 4;
constexpr int listRadius = 3;
// A perspective has eight parameters: fitted only to this many dots round the anchor.
constexpr size_t minPerspectiveMatches = 16;
// The least share of the anchor's scale a perspective may give a corner of the lattice:
// below it the lattice would near the horizon, where no symbol is read.
constexpr float minHorizonDistance = 0.1f;
constexpr float clearlyNearer = 0.75f;
// The perspective grows from the affine grid, which misplaces the far cells of an oblique
// view: with this tolerance only the dots near their cells steer it, and a dot that lies
// between cells waits until the grown model reaches it.
constexpr float perspectiveTolerance = 0.3f;

// n normalised weights of a normal density with standard deviation 0.3 n, centred
// on tap n / 2. The fits take theirs once for the program.
std::vector<float> gaussianKernel(int taps) {
    std::vector<float> kernel(static_cast<size_t>(taps), 0.0f);
    const double sd = taps * 0.3;
    for (int i = 0; i < taps; ++i) {
        const double x = i - taps / 2;
        kernel[size_t(i)] = float(std::exp(-x * x / (2 * sd * sd)) / (std::sqrt(2 * M_PI) * sd));
    }
    const float sum = std::accumulate(kernel.begin(), kernel.end(), 0.0f);
    for (float& w : kernel)
        w /= sum;
    return kernel;
}

constexpr int periodCount = longestPeriod - shortestPeriod + 1;

// cos(2 pi j / period) for every bin j of the histogram and every period, the periods
// of one bin side by side: a bin adds its weight to all the periods' responses at once.
const std::vector<float>& periodCosines() {
    static const std::vector<float>& table = *new std::vector<float>([] {
        std::vector<float> values(size_t(spacingBins) * periodCount);
        std::vector<float> onePeriod;
        for (int period = shortestPeriod; period <= longestPeriod; ++period) {
            // One period's values by turning a unit vector a step at a time, in double
            // precision far finer than the floats kept.
            const double step = 2 * M_PI / period;
            const double stepCos = std::cos(step), stepSin = std::sin(step);
            double c = 1, s = 0;
            onePeriod.clear();
            for (int j = 0; j < period; ++j) {
                onePeriod.push_back(float(c));
                const double turned = c * stepCos - s * stepSin;
                s = s * stepCos + c * stepSin;
                c = turned;
            }
            for (int bin = 0, phase = 0; bin < spacingBins; ++bin, phase = phase + 1 == period ? 0 : phase + 1)
                values[size_t(bin) * periodCount + size_t(period - shortestPeriod)] = onePeriod[size_t(phase)];
        }
        return values;
    }());
    return table;
}

// The period of the histogram, in bins, with the strongest cosine response; the bins
// that hold nothing add nothing.
int strongestPeriod(const std::vector<float>& histogram) {
    const std::vector<float>& cosines = periodCosines();
    std::array<float, periodCount> responses{};
    for (size_t bin = 0; bin < histogram.size(); ++bin) {
        const float weight = histogram[bin];
        if (weight == 0)
            continue;
        const float* cosine = cosines.data() + bin * periodCount;
        for (size_t k = 0; k < size_t(periodCount); ++k)
            responses[k] += cosine[k] * weight;
    }
    // The first of equal responses, the shortest period.
    return shortestPeriod + int(std::max_element(responses.begin(), responses.end()) - responses.begin());
}

float length(KbVector2<float> v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Whole-grid rectangle.
constexpr KbRectangle<int> wholeGrid{0, 0, BcFitGridOnPoints::gridSize, BcFitGridOnPoints::gridSize};

bool sameBits(KbVector2<float> a, KbVector2<float> b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

float positiveAngle(float theta) {
    return theta < 0 ? theta + pi : theta;
}

// Whether a cell holds a dot: one assigned to it, or a dot pixel where it is predicted.
// A free function, so that the loops over the whole lattice inline it.
bool cellMarked(const KbBitMatrix* dotImage, bool assigned, KbVector2<float> predicted) {
    if (assigned)
        return true;
    // The pixel the prediction rounds to (halves away from zero), when it lies in the
    // image: tested on the float first, so that no prediction far outside is converted.
    return dotImage && predicted.x > -0.5f && predicted.y > -0.5f && predicted.x < float(dotImage->width) - 0.5f &&
           predicted.y < float(dotImage->height) - 0.5f &&
           !dotImage->get(kbRoundHalfAway(predicted.x), kbRoundHalfAway(predicted.y));
}

} // namespace

BcFitGridOnPoints::BcFitGridOnPoints()
    : cells1_(gridSize, gridSize), cellMarks1_(gridSize, gridSize) {
    for (int r = 0; r < gridSize; ++r)
        for (int c = 0; c < gridSize; ++c) {
            PointInfo info;
            info.dotCell = isDotCell(c, r);
            cells1_(size_t(r), size_t(c)) = info;
        }
}

void BcFitGridOnPoints::setPoints(float maxRadius, std::vector<KbVector2<float>> points, const KbBitMatrix* dotImage,
                                  bool secondGrid) {
    maxRadius_ = maxRadius;
    dotImage_ = dotImage;
    inputPoints_ = std::move(points);
    if (secondGrid && !secondGrid_) {
        secondGrid_ = true;
        if (cells2_.rows() != size_t(gridSize)) {
            cells2_ = KbMatrix<PointInfo>(gridSize, gridSize);
            std::fill_n(cells2_.data(), gridSize * gridSize, PointInfo{});
        }
        if (cellMarks2_.width != gridSize)
            cellMarks2_ = KbBitMatrix(gridSize, gridSize);
    }
}

float BcFitGridOnPoints::angle() const {
    return std::atan2(axis1_.y, axis1_.x);
}

KbVector2<float> BcFitGridOnPoints::pixelToCell(KbVector2<float> pixel) const {
    const KbVector2<float> offset = pixelToGridOffset(pixel);
    return {float(centre) + offset.x, float(centre) + offset.y};
}

void BcFitGridOnPoints::setPitches(float p1, float p2) {
    pitch1_ = p1;
    pitch2_ = p2;
}

void BcFitGridOnPoints::setAngle(float theta, bool normalise) {
    if (normalise) {
        theta = positiveAngle(theta);
        // A quarter turn of the axes with the pitches swapped is the same grid.
        if (theta >= pi / 2) {
            std::swap(pitch1_, pitch2_);
            theta -= pi / 2;
        }
    }
    axis1_ = {std::cos(theta), std::sin(theta)};
    axis2_ = {-std::sin(theta), std::cos(theta)};
}

KbRectangle<int> BcFitGridOnPoints::squareAroundCentre(int halfSide) {
    const int first = std::max(0, centre - halfSide);
    const int end = std::min(gridSize, centre + halfSide + 1);
    return {first, first, end - first, end - first};
}

bool BcFitGridOnPoints::fit() {
    if (!fitFirstGrid())
        return false;
    fitPerspective();
    fitSecondGrid();
    return true;
}

bool BcFitGridOnPoints::fitFirstGrid(std::optional<OffColourLimit> limit) {
    setPerspective(std::nullopt);
    if (inputPoints_.empty())
        return false;
    filterPoints();
    if (!estimateDirections() || !estimateSpacing())
        return false;
    computeAxes();
    initialOrigin_ = origin_;
    initialAngle_ = angle();
    initialPitch1_ = pitch1_;
    initialPitch2_ = pitch2_;

    if (!refineAffine(goodPointPositions(), refineStep, refineIterations, true, limit))
        return false;
    assignPoints(filteredPoints_, wholeGrid, matchTolerance);
    return true;
}

void BcFitGridOnPoints::fitSecondGrid() {
    // The first grid's cells are placed and marked only now: most first grids, laid
    // over texture, are refused on a few cells round the anchor.
    predictPositions(wholeGrid);
    markCells(cells1_, wholeGrid, cellMarks1_);
    if (!secondGrid_)
        return;
    // The second grid grows from the unrefined model, which follows local
    // distortion rather than the best affine compromise.
    const KbVector2<float> refinedOrigin = origin_, refinedAxis1 = axis1_, refinedAxis2 = axis2_;
    const float refinedAngle = angle();
    const float refinedPitch1 = pitch1_, refinedPitch2 = pitch2_;
    const std::optional<KbHomography> refinedPerspective = perspective_;
    setPerspective(std::nullopt);
    origin_ = initialOrigin_;
    setPitches(initialPitch1_, initialPitch2_);
    setAngle(initialAngle_, true);
    growGrid(goodPointPositions(), seedSize);
    markCells(cells2_, wholeGrid, cellMarks2_);

    origin_ = refinedOrigin;
    setPitches(refinedPitch1, refinedPitch2);
    setAngle(refinedAngle, true);
    setPerspective(refinedPerspective);
    // The first grid's cells stay where the refined model placed them above, unless the
    // axes restored from its angle differ from its own in their last bits.
    if (!perspective_ && !(sameBits(axis1_, refinedAxis1) && sameBits(axis2_, refinedAxis2) &&
                           sameBits({pitch1_, pitch2_}, {refinedPitch1, refinedPitch2})))
        predictPositions(wholeGrid);
}

float BcFitGridOnPoints::offColourShare(int radius) const {
    int on = 0, off = 0;
    const KbRectangle<int> square = squareAroundCentre(radius);
    for (int r = square.y; r < square.y + square.height; ++r)
        for (int c = square.x; c < square.x + square.width; ++c)
            if (cellMarked(dotImage_, cells1_(size_t(r), size_t(c)).assigned,
                           gridOffsetToPixel({float(c - centre), float(r - centre)})))
                ++(isDotCell(c, r) ? on : off);
    return on == 0 ? std::numeric_limits<float>::infinity() : float(off) / float(on);
}

float BcFitGridOnPoints::dotResidual(int radius) const {
    float squares = 0;
    int dots = 0;
    const KbRectangle<int> square = squareAroundCentre(radius);
    for (int r = square.y; r < square.y + square.height; ++r)
        for (int c = square.x; c < square.x + square.width; ++c) {
            const PointInfo& info = cells1_(size_t(r), size_t(c));
            if (!info.assigned)
                continue;
            const KbVector2<float> d = pixelToGridOffset({info.pointX, info.pointY}) -
                                       KbVector2<float>{float(c - centre), float(r - centre)};
            squares += d.x * d.x + d.y * d.y;
            ++dots;
        }
    return dots == 0 ? std::numeric_limits<float>::infinity() : std::sqrt(squares / float(dots));
}

void BcFitGridOnPoints::filterPoints() {
    const size_t n = inputPoints_.size();
    buckets_.assign(inputPoints_);
    std::vector<float> nearest(n);
    for (size_t i = 0; i < n; ++i)
        nearest[i] = buckets_.nearestDistance(i);
    nnMean_ = std::accumulate(nearest.begin(), nearest.end(), 0.0f) / float(n);
    float squares = 0;
    for (const float d : nearest)
        squares += (d - nnMean_) * (d - nnMean_);
    nnSpread_ = std::sqrt(squares / float(n));
    const float radius = std::min(maxRadius_, nnSpread_ + radiusFactor * nnMean_);

    filteredPoints_.clear();
    for (size_t i = 0; i < n; ++i) {
        int neighbours = 0;
        buckets_.othersNear(i, radius, near_);
        for (const size_t j : near_)
            if (length(inputPoints_[j] - inputPoints_[i]) <= radius)
                ++neighbours;
        if (neighbours >= minNeighbours)
            filteredPoints_.push_back(inputPoints_[i]);
    }
}

bool BcFitGridOnPoints::estimateDirections() {
    const size_t m = filteredPoints_.size();
    if (m == 0)
        return false;
    // Only the bins the previous fit wrote are cleared, a few per point out of its 500.
    for (const size_t bin : writtenBins_)
        directionHistograms_[bin] = 0.0f;
    writtenBins_.clear();
    if (directionHistograms_.size() < m * angleBins)
        directionHistograms_.resize(m * angleBins, 0.0f);
    std::vector<float> global(angleBins, 0.0f);
    std::vector<int> neighbours(m, 0);
    const float reach = std::min(maxRadius_, directionRadiusFactor * nnMean_);
    // Pairs farther apart than both limits count for nothing.
    buckets_.assign(filteredPoints_, std::max(reach, neighbourFactor * nnMean_));
    for (size_t i = 0; i < m; ++i) {
        buckets_.laterNear(i, std::max(reach, neighbourFactor * nnMean_), near_);
        for (const size_t j : near_) {
            const KbVector2<float> v = filteredPoints_[j] - filteredPoints_[i];
            const float d = length(v);
            if (d < neighbourFactor * nnMean_) {
                ++neighbours[i];
                ++neighbours[j];
            }
            if (d < 0.5f || d > reach)
                continue;
            const float degrees = v.x == 0 ? 90.0f : std::atan(v.y / v.x) * 57.2958f;
            const int bin = kbPositiveModulo(int(std::lround((degrees + 90) * angleBins / 180)), angleBins);
            // Farther neighbours count less: the nearest ones carry the diagonals.
            const float weight = std::min(nnMean_ / (d + 1e-8f), 1.0f);
            directionHistograms_[i * angleBins + size_t(bin)] += weight;
            directionHistograms_[j * angleBins + size_t(bin)] += weight;
            writtenBins_.push_back(i * angleBins + size_t(bin));
            writtenBins_.push_back(j * angleBins + size_t(bin));
            global[size_t(bin)] += 2 * weight;
        }
    }

    static const std::vector<float>& kernel = *new std::vector<float>(gaussianKernel(directionKernelTaps));
    const int half = directionKernelTaps / 2;
    // The angles wrap round: the histogram is read with half a kernel of either end
    // repeated beyond the other.
    std::vector<float> wrapped(angleBins + 2 * half);
    for (int k = 0; k < angleBins + 2 * half; ++k)
        wrapped[size_t(k)] = global[size_t(kbPositiveModulo(k - half, angleBins))];
    // A tap at a time over all bins, which adds each bin's products in the same order as
    // a bin at a time would, several bins at once.
    std::vector<float> smoothed(angleBins, 0.0f);
    for (int t = -half; t <= half; ++t) {
        const float weight = kernel[size_t(t + half)];
        const float* source = wrapped.data() + (t + half);
        for (size_t k = 0; k < size_t(angleBins); ++k)
            smoothed[k] += weight * source[k];
    }

    // Storage taken at once, for a peak at every other bin at most: grown a peak at a time,
    // the lists cost an allocation per doubling on every fit.
    std::vector<int> peaks;
    peaks.reserve(angleBins / 2);
    for (int k = 0; k < angleBins; ++k) {
        const float s = smoothed[size_t(k)];
        if (s > smoothed[size_t(kbPositiveModulo(k - 1, angleBins))] &&
            s > smoothed[size_t(kbPositiveModulo(k + 1, angleBins))])
            peaks.push_back(k);
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [&](int a, int b) { return smoothed[size_t(a)] > smoothed[size_t(b)]; });
    std::vector<int> kept;
    kept.reserve(peaks.size());
    for (size_t p = 0; p < peaks.size(); ++p) {
        bool separate = true;
        for (size_t q = 0; q < p; ++q)
            if (kbCircularDistance(peaks[p], peaks[q], angleBins) <= peakSeparation)
                separate = false;
        if (separate)
            kept.push_back(peaks[p]);
    }
    if (kept.size() < 2)
        return false;

    // The two directions whose bisector (or its normal) is itself a strong direction:
    // the diagonals of the checkerboard, bisected by the grid axes.
    int bestA = kept[0], bestB = kept[1];
    float bestScore = -1;
    for (size_t a = 0; a < kept.size(); ++a)
        for (size_t b = a + 1; b < kept.size(); ++b) {
            const int ka = kept[a], kb = kept[b];
            const float bisector = std::max(smoothed[size_t(((ka + kb + angleBins) / 2) % angleBins)],
                                            smoothed[size_t(((ka + kb) / 2) % angleBins)]);
            const float score = bisector * smoothed[size_t(ka)] * smoothed[size_t(kb)];
            if (score > bestScore) {
                bestScore = score;
                bestA = ka;
                bestB = kb;
            }
        }
    const float theta1 = std::trunc(float(bestA) * 180 / angleBins - 90) * pi / 180;
    const float theta2 = std::trunc(float(bestB) * 180 / angleBins - 90) * pi / 180;
    direction1_ = {std::cos(theta1), std::sin(theta1)};
    direction2_ = {std::cos(theta2), std::sin(theta2)};

    // The bins round either peak, a kernel's width each.
    std::vector<size_t> window;
    window.reserve(2 * size_t(directionKernelTaps));
    for (const int peak : {bestA, bestB})
        for (int t = -half; t <= half; ++t)
            window.push_back(size_t(kbPositiveModulo(peak + t, angleBins)));
    std::vector<float> scores(m, 0.0f);
    for (size_t i = 0; i < m; ++i) {
        if (neighbours[i] < minNeighboursForScore)
            continue;
        const float* histogram = directionHistograms_.data() + i * angleBins;
        for (size_t w = 0; w < window.size(); w += kernel.size())
            for (size_t t = 0; t < kernel.size(); ++t)
                scores[i] += kernel[t] * histogram[window[w + t]];
    }
    std::vector<size_t> order(m);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scores[a] > scores[b]; });
    seedPoint_ = filteredPoints_[order[0]];
    origin_ = seedPoint_;

    const float reachFromSeed = std::min(maxRadius_ * originRadiusFactor, originRadiusFactor * nnMean_);
    const float bestPointScore = scores[order[0]];
    goodPoints_.clear();
    for (const size_t i : order) {
        if (goodPoints_.size() >= maxGoodPoints)
            break;
        const KbVector2<float> p = filteredPoints_[i];
        if (length(p - seedPoint_) <= reachFromSeed && scores[i] >= bestPointScore / 10)
            goodPoints_.push_back({p.x, p.y, scores[i], 0, 0});
    }
    return true;
}

bool BcFitGridOnPoints::estimateSpacing() {
    const float sin1 = direction1_.y, cos1 = direction1_.x;
    const float sin2 = direction2_.y, cos2 = direction2_.x;
    float largest = 0;
    for (GoodPoint& q : goodPoints_) {
        const float dx = q.x - seedPoint_.x, dy = q.y - seedPoint_.y;
        q.e1 = std::fabs(dy * cos1 - dx * sin1);
        q.e2 = std::fabs(dy * cos2 - dx * sin2);
        largest = std::max({largest, q.e1, q.e2});
    }
    if (largest == 0)
        return false;
    std::vector<float> histogram(spacingBins, 0.0f);
    for (const GoodPoint& q : goodPoints_)
        for (const float e : {q.e1, q.e2})
            histogram[size_t(std::lround(e * (spacingBins - 1) / largest))] += 1;
    static const std::vector<float>& kernel = *new std::vector<float>(gaussianKernel(spacingKernelTaps));
    const int half = spacingKernelTaps / 2;
    // Each filled bin spreads over its neighbours; most bins hold nothing.
    std::vector<float> smoothed(spacingBins, 0.0f);
    for (int bin = 0; bin < spacingBins; ++bin) {
        const float count = histogram[size_t(bin)];
        if (count == 0)
            continue;
        for (int t = -half; t <= half; ++t)
            if (bin - t >= 0 && bin - t < spacingBins)
                smoothed[size_t(bin - t)] += kernel[size_t(t + half)] * count;
    }
    spacing_ = largest * float(strongestPeriod(smoothed)) / spacingBins;
    return true;
}

void BcFitGridOnPoints::computeAxes() {
    const KbVector2<float> difference = direction1_ - direction2_;
    const KbVector2<float> sum = direction1_ + direction2_;
    setPitches(length(difference) / 2 * spacing_, length(sum) / 2 * spacing_);
    const float norm = length(difference);
    setAngle(positiveAngle(std::atan2(difference.y / norm, difference.x / norm)), false);
    origin_ = seedPoint_;
}

void BcFitGridOnPoints::fitPerspective(bool anyNearer) {
    assignPoints(filteredPoints_, wholeGrid, matchTolerance);
    const size_t firstMatches = matches_.size();
    // A perspective fits better than the first grid in all but a flat view: it must
    // bring the dots clearly nearer their cells' centres and keep nearly all of them.
    const float affineResidual = meanSquaredOffset();
    float bestResidual = (anyNearer ? 1 : clearlyNearer) * affineResidual;
    std::optional<KbHomography> best;
    declinedPerspective_ = false;
    const std::vector<KbVector2<float>> points = goodPointPositions();
    // Grown taking only the dots near their cells, the perspective is not pulled aside by
    // far dots that lie between cells; taking all, it follows a view too steep for that.
    for (const float tolerance : {perspectiveTolerance, matchTolerance}) {
        setPerspective(std::nullopt);
        growPerspective(points, tolerance);
        if (!perspective_)
            continue;
        assignPoints(filteredPoints_, wholeGrid, matchTolerance);
        if (matches_.size() * 20 < firstMatches * 19)
            continue;
        if (meanSquaredOffset() < bestResidual) {
            bestResidual = meanSquaredOffset();
            best = perspective_;
        } else if (meanSquaredOffset() < affineResidual) {
            declinedPerspective_ = true;
        }
    }
    declinedPerspective_ = declinedPerspective_ && !best;
    setPerspective(best);
    assignPoints(filteredPoints_, wholeGrid, matchTolerance);
}

void BcFitGridOnPoints::growPerspective(const std::vector<KbVector2<float>>& points, float tolerance) {
    // The squares soon reach past a small region's dots: a square that matches the same
    // dots to the same cells as the last fit tried gives that fit's outcome again, and the
    // least squares cost most of the growth.
    perspectiveTried_.clear();
    for (int k = 1;; ++k) {
        const int half = refineStep * k;
        const bool last = 2 * half + 1 >= gridSize;
        assignPoints(points, last ? wholeGrid : squareAroundCentre(half), tolerance);
        if (matches_.size() >= minPerspectiveMatches && !sameCellsAndDots(matches_, perspectiveTried_)) {
            perspectiveTried_ = matches_;
            KbHomography h;
            if (fitHomography(h))
                setPerspective(h);
        }
        if (last)
            return;
    }
}

bool BcFitGridOnPoints::sameCellsAndDots(const std::vector<Match>& a, const std::vector<Match>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Match& x, const Match& y) {
        return x.column == y.column && x.row == y.row && x.dot.x == y.dot.x && x.dot.y == y.dot.y;
    });
}

bool BcFitGridOnPoints::fitHomography(KbHomography& h) const {
    std::vector<KbFindHomography::PointCorrespondence> pairs;
    pairs.reserve(matches_.size());
    for (const Match& m : matches_)
        pairs.push_back({{float(m.column), float(m.row)}, m.dot});
    std::vector<uint32_t> all(pairs.size());
    std::iota(all.begin(), all.end(), 0u);
    if (!kbHomographyLeastSquares(pairs, all, h))
        return false;
    // The scale at a lattice corner relative to the anchor's is the ratio of the
    // denominators there; the lattice must stay on the anchor's side of the horizon.
    const float reach = float(centre);
    for (const float u : {-reach, reach})
        for (const float v : {-reach, reach})
            if (!((h[6] * u + h[7] * v + h[8]) / h[8] > minHorizonDistance))
                return false;
    return true;
}

void BcFitGridOnPoints::setPerspective(const std::optional<KbHomography>& h) {
    perspective_ = h;
    if (h)
        inversePerspective_ = KbHomography::adjugate(*h);
    else
        inversePerspective_.reset();
}

std::vector<KbVector2<float>> BcFitGridOnPoints::goodPointPositions() const {
    std::vector<KbVector2<float>> positions;
    positions.reserve(goodPoints_.size());
    for (const GoodPoint& q : goodPoints_)
        positions.push_back({q.x, q.y});
    return positions;
}

bool BcFitGridOnPoints::refineAffine(const std::vector<KbVector2<float>>& points, int step, int maxIterations,
                                     bool correctAngle, std::optional<OffColourLimit> limit) {
    for (int k = 1; k <= maxIterations; ++k) {
        const int half = step * k;
        const bool last = 2 * half + 1 >= gridSize;
        const KbRectangle<int> area = last ? wholeGrid : squareAroundCentre(half);
        assignPoints(points, area, matchTolerance);
        float p1 = 0, p2 = 0;
        KbVector2<float> shift;
        if (!fitPitchesAndOrigin(p1, p2, shift) || !(p1 > 0) || !(p2 > 0) || !std::isfinite(p1) ||
            !std::isfinite(p2))
            return false;
        setPitches(p1, p2);
        origin_ = origin_ + shift;
        if (correctAngle) {
            assignPoints(points, area, matchTolerance);
            float theta = 0;
            if (!fitAngle(theta))
                return false;
            applyAngle(theta);
        }
        if (limit && k == limitRound) {
            // The angle step may have turned the axes a quarter: the dots are assigned
            // afresh before their colours are counted.
            assignPoints(points, area, matchTolerance);
            if (offColourShare(limit->radius) > limit->share)
                return false;
        }
        if (last)
            return true;
    }
    return true;
}

void BcFitGridOnPoints::predictPositions(const KbRectangle<int>& area) {
    if (!perspective_) {
        // The affine model's terms of a column and of a row, each taken once for the whole
        // lattice and added as gridOffsetToPixel adds them.
        std::array<KbVector2<float>, gridSize> alongRow;
        for (int c = area.x; c < area.x + area.width; ++c)
            alongRow[size_t(c)] = origin_ + axis1_ * (float(c - centre) * pitch1_);
        for (int r = area.y; r < area.y + area.height; ++r) {
            const KbVector2<float> down = axis2_ * (float(r - centre) * pitch2_);
            for (int c = area.x; c < area.x + area.width; ++c) {
                const KbVector2<float> p = alongRow[size_t(c)] + down;
                PointInfo& info = cells1_(size_t(r), size_t(c));
                info.predictedX = p.x;
                info.predictedY = p.y;
            }
        }
        return;
    }
    for (int r = area.y; r < area.y + area.height; ++r)
        for (int c = area.x; c < area.x + area.width; ++c) {
            const KbVector2<float> p = gridOffsetToPixel({float(c - centre), float(r - centre)});
            PointInfo& info = cells1_(size_t(r), size_t(c));
            info.predictedX = p.x;
            info.predictedY = p.y;
        }
}

void BcFitGridOnPoints::assignPoints(const std::vector<KbVector2<float>>& points, const KbRectangle<int>& area,
                                     float tolerance) {
    const auto inside = [&](int c, int r) {
        return c >= area.x && c < area.x + area.width && r >= area.y && r < area.y + area.height;
    };
    // Only the cells assigned before can hold an assignment: they are cleared, not the
    // whole rectangle.
    const auto cellOf = [](size_t index) { return std::pair{int(index % gridSize), int(index / gridSize)}; };
    std::erase_if(assignedCells_, [&](size_t index) {
        const auto [c, r] = cellOf(index);
        if (!inside(c, r))
            return false;
        cells1_(size_t(r), size_t(c)).assigned = false;
        return true;
    });
    const size_t kept = assignedCells_.size();
    for (const KbVector2<float> q : points) {
        const KbVector2<float> cell = pixelToCell(q);
        if (!std::isfinite(cell.x) || !std::isfinite(cell.y) || std::fabs(cell.x) > 1e6f || std::fabs(cell.y) > 1e6f)
            continue;
        const int c0 = int(std::floor(cell.x)), c1 = int(std::ceil(cell.x));
        const int r0 = int(std::floor(cell.y)), r1 = int(std::ceil(cell.y));
        const int candidates[4][2] = {{c0, r0}, {c0, r1}, {c1, r0}, {c1, r1}};
        int bestC = -1, bestR = -1;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const auto& [c, r] : candidates) {
            if (!inside(c, r) || !isDotCell(c, r))
                continue;
            const float d = length(cell - KbVector2<float>{float(c), float(r)});
            if (d < bestDistance) {
                bestDistance = d;
                bestC = c;
                bestR = r;
            }
        }
        if (bestC < 0 || std::fabs(cell.x - float(bestC)) > tolerance || std::fabs(cell.y - float(bestR)) > tolerance)
            continue;
        PointInfo& info = cells1_(size_t(bestR), size_t(bestC));
        if (!info.assigned) {
            assignedCells_.push_back(size_t(bestR) * gridSize + size_t(bestC));
        } else {
            // Of two dots, the cell keeps the one nearer its position under the current
            // model, as predictPositions puts it.
            const KbVector2<float> predicted = gridOffsetToPixel({float(bestC - centre), float(bestR - centre)});
            if (length(q - predicted) >= length(KbVector2<float>{info.pointX, info.pointY} - predicted))
                continue;
        }
        info.assigned = true;
        info.pointX = q.x;
        info.pointY = q.y;
    }
    // Rows in order, columns in order within a row.
    std::sort(assignedCells_.begin() + std::ptrdiff_t(kept), assignedCells_.end());
    matches_.clear();
    for (size_t i = kept; i < assignedCells_.size(); ++i) {
        const auto [c, r] = cellOf(assignedCells_[i]);
        const PointInfo& info = cells1_(size_t(r), size_t(c));
        const KbVector2<float> dotPosition{info.pointX, info.pointY};
        matches_.push_back({dotPosition, pixelToGridOffset(dotPosition), c - centre, r - centre});
    }
}

void BcFitGridOnPoints::markCells(const KbMatrix<PointInfo>& cells, const KbRectangle<int>& area,
                                  KbBitMatrix& marks) const {
    std::fill(marks.bits.begin(), marks.bits.end(), 0u);
    for (int r = area.y; r < area.y + area.height; ++r)
        for (int c = area.x; c < area.x + area.width; ++c) {
            const PointInfo& info = cells(size_t(r), size_t(c));
            if (cellMarked(dotImage_, info.assigned, {info.predictedX, info.predictedY}))
                marks.set(c, r);
        }
}

namespace {

// Least squares y = slope * n + intercept over the k samples (n, y) that sample(i) gives
// for i below k; false when they do not fix a line. The samples are taken where they lie:
// the fit runs a few times per refinement round, and lists of them cost allocations.
template <class Sample>
bool fitLine(size_t k, Sample sample, float defaultSlope, float& slope, float& intercept) {
    if (k < 2)
        return false;
    double sn = 0, snn = 0, sy = 0, sny = 0;
    for (size_t i = 0; i < k; ++i) {
        const KbVector2<float> s = sample(i);
        const float position = s.x, value = s.y;
        sn += position;
        snn += double(position) * position;
        sy += value;
        sny += double(position) * value;
    }
    const double d = double(k) * snn - sn * sn;
    if (snn > 0 && d > 0) {
        slope = float((double(k) * sny - sn * sy) / d);
        intercept = float((sy * snn - sn * sny) / d);
        return true;
    }
    if (sn != 0 && d == 0) {
        slope = defaultSlope;
        intercept = float((sny - slope * snn) / sn);
        return true;
    }
    return false;
}

} // namespace

bool BcFitGridOnPoints::fitPitchesAndOrigin(float& newPitch1, float& newPitch2, KbVector2<float>& shift) const {
    if (matches_.size() < 2)
        return false;
    const auto along1 = [&](size_t i) {
        const Match& m = matches_[i];
        return KbVector2<float>{float(m.column), m.offset.x * pitch1_};
    };
    const auto along2 = [&](size_t i) {
        const Match& m = matches_[i];
        return KbVector2<float>{float(m.row), m.offset.y * pitch2_};
    };
    float b1 = 0, b2 = 0;
    if (!fitLine(matches_.size(), along1, pitch1_, newPitch1, b1) ||
        !fitLine(matches_.size(), along2, pitch2_, newPitch2, b2))
        return false;
    shift = axis1_ * b1 + axis2_ * b2;
    return true;
}

bool BcFitGridOnPoints::fitAngle(float& newAngle) const {
    if (matches_.size() < 2)
        return false;
    const float theta = angle();
    const float s = std::sin(theta), c = std::cos(theta);
    // The least-squares step of one parameter: the pseudo-inverse of the column of
    // derivatives j is j / (j . j), or nothing for a zero column.
    double jj = 0, jr = 0;
    for (const Match& m : matches_) {
        const float cc = float(m.column), rr = float(m.row);
        const KbVector2<float> predicted = gridOffsetToPixel({cc, rr});
        const double jx = -cc * pitch1_ * s - rr * pitch2_ * c;
        const double jy = cc * pitch1_ * c - rr * pitch2_ * s;
        jj += jx * jx + jy * jy;
        jr += jx * double(m.dot.x - predicted.x) + jy * double(m.dot.y - predicted.y);
    }
    const double delta = jj > 0 ? jr / jj : 0.0;
    if (!std::isfinite(delta))
        return false;
    // An exactly horizontal axis (angle 0) is a valid result.
    newAngle = std::atan2(s, c) + float(delta);
    return true;
}

float BcFitGridOnPoints::meanSquaredOffset() const {
    double sum = 0;
    for (const Match& m : matches_) {
        const KbVector2<float> d = m.offset - KbVector2<float>{float(m.column), float(m.row)};
        sum += double(d.x) * d.x + double(d.y) * d.y;
    }
    return matches_.empty() ? 0.0f : float(sum / double(matches_.size()));
}

float BcFitGridOnPoints::meanSquaredResidual() const {
    if (matches_.empty())
        return 0;
    double sum = 0;
    for (const Match& m : matches_) {
        const KbVector2<float> d = m.dot - gridOffsetToPixel({float(m.column), float(m.row)});
        sum += double(d.x) * d.x + double(d.y) * d.y;
    }
    return float(sum / double(matches_.size()));
}

void BcFitGridOnPoints::applyAngle(float newAngle) {
    const float before = meanSquaredResidual();
    const float oldAngle = angle();
    setAngle(positiveAngle(newAngle), false);
    const float after = meanSquaredResidual();
    setAngle(before > after ? positiveAngle(newAngle) : positiveAngle(oldAngle), true);
}

void BcFitGridOnPoints::growGrid(const std::vector<KbVector2<float>>& points, int seed) {
    // Cells the growth leaves out lie far past the picture: placed farther still, no dot
    // image marks them.
    PointInfo unplaced;
    unplaced.predictedX = unplaced.predictedY = unplacedPosition;
    std::fill_n(cells2_.data(), gridSize * gridSize, unplaced);
    // The seed takes the first grid's dots, placed under the current model.
    const int first = centre - seed / 2, end = centre + seed / 2 + 1;
    for (int r = first; r < end; ++r)
        for (int c = first; c < end; ++c) {
            PointInfo& info = cells2_(size_t(r), size_t(c));
            const PointInfo& source = cells1_(size_t(r), size_t(c));
            const KbVector2<float> predicted = gridOffsetToPixel({float(c - centre), float(r - centre)});
            info.pointX = source.pointX;
            info.pointY = source.pointY;
            info.predictedX = predicted.x;
            info.predictedY = predicted.y;
            info.assigned = false;
        }

    if (pointLists_.rows() != size_t(gridSize))
        pointLists_ = KbMatrix<std::vector<KbVector2<float>>>(gridSize, gridSize);
    for (size_t i = 0; i < size_t(gridSize * gridSize); ++i)
        pointLists_.data()[i].clear();
    auto& lists = pointLists_;
    for (const KbVector2<float> q : points) {
        const KbVector2<float> offset = pixelToGridOffset(q);
        if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || std::fabs(offset.x) > 1e6f ||
            std::fabs(offset.y) > 1e6f)
            continue;
        const int cc = int(std::lround(float(centre) + offset.x)), rr = int(std::lround(float(centre) + offset.y));
        for (int r = std::max(0, rr - listRadius); r < std::min(rr + listRadius, gridSize - 1); ++r)
            for (int c = std::max(0, cc - listRadius); c < std::min(cc + listRadius, gridSize - 1); ++c)
                lists(size_t(r), size_t(c)).push_back(offset);
    }

    const KbVector2<float> up = axis2_ * -pitch2_, down = axis2_ * pitch2_;
    const KbVector2<float> left = axis1_ * -pitch1_, right = axis1_ * pitch1_;
    int top = first, bottom = end, leftEdge = first, rightEdge = end;  // [leftEdge, rightEdge) x [top, bottom)
    // A side stops once its line lies wholly past the picture by more than half a symbol:
    // on a small picture most of the lattice lies there, and no dot marks it.
    bool open[4] = {true, true, true, true};
    const auto growOn = [&](Side side, int from, int to, int line, KbVector2<float> step) {
        bool& sideOpen = open[int(side)];
        if (!sideOpen || !growSide(side, from, to, line, step, lists))
            return false;
        const bool backwards = side == Side::top || side == Side::left;
        const bool horizontal = side == Side::top || side == Side::bottom;
        sideOpen = !linePastPicture(horizontal, backwards ? line - 1 : line + 1, from, to);
        return true;
    };
    for (bool grown = true; grown;) {
        grown = false;
        if (growOn(Side::top, leftEdge, rightEdge, top, up)) {
            --top;
            grown = true;
        }
        if (growOn(Side::left, top, bottom, leftEdge, left)) {
            --leftEdge;
            grown = true;
        }
        if (growOn(Side::bottom, leftEdge, rightEdge, bottom - 1, down)) {
            ++bottom;
            grown = true;
        }
        if (growOn(Side::right, top, bottom, rightEdge - 1, right)) {
            ++rightEdge;
            grown = true;
        }
    }

    // The outermost ring repeats the ring inside it.
    const auto copy = [&](int c, int r, int fromC, int fromR) {
        cells2_(size_t(r), size_t(c)) = cells2_(size_t(fromR), size_t(fromC));
    };
    const int last = gridSize - 1;
    for (int r = 1; r < last; ++r) {
        copy(0, r, 1, r);
        copy(last, r, last - 1, r);
    }
    for (int c = 0; c <= last; ++c) {
        copy(c, 0, c, 1);
        copy(c, last, c, last - 1);
    }
    copy(0, 0, 1, 1);
    copy(last, 0, last - 1, 1);
    copy(0, last, 1, last - 1);
    copy(last, last, last - 1, last - 1);
}

bool BcFitGridOnPoints::linePastPicture(bool horizontal, int line, int first, int end) const {
    if (!dotImage_)
        return false;
    const float margin = float(pastPictureCells) * std::max(std::fabs(pitch1_), std::fabs(pitch2_));
    const float left = -margin, top = -margin;
    const float right = float(dotImage_->width) + margin, bottom = float(dotImage_->height) + margin;
    for (int along = first; along < end; ++along) {
        const PointInfo& cell =
            horizontal ? cells2_(size_t(line), size_t(along)) : cells2_(size_t(along), size_t(line));
        if (cell.predictedX >= left && cell.predictedX <= right && cell.predictedY >= top && cell.predictedY <= bottom)
            return false;
    }
    return true;
}

bool BcFitGridOnPoints::growSide(Side side, int first, int end, int line, KbVector2<float> step,
                                 const KbMatrix<std::vector<KbVector2<float>>>& pointLists) {
    const bool backwards = side == Side::top || side == Side::left;
    const int newLine = backwards ? line - 1 : line + 1;
    if (first < 0 || end < 0 || newLine < 0 || newLine >= gridSize || end >= gridSize)
        return false;
    const bool horizontal = side == Side::top || side == Side::bottom;
    const auto cellAt = [&](int along, int across) -> PointInfo& {
        return horizontal ? cells2_(size_t(across), size_t(along)) : cells2_(size_t(along), size_t(across));
    };
    const int n = end - first;
    // Kept from side to side: a grid grows by some hundred sides.
    std::vector<KbVector2<float>>& predicted = growPredicted_;
    std::vector<KbVector2<float>>& found = growFound_;
    std::vector<char>& isFound = growIsFound_;
    predicted.assign(size_t(n), {});
    found.assign(size_t(n), {});
    isFound.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const int along = first + i;
        const PointInfo& neighbour = cellAt(along, line);
        const KbVector2<float> p = pixelToGridOffset(KbVector2<float>{neighbour.predictedX, neighbour.predictedY} + step);
        predicted[size_t(i)] = p;
        const int column = horizontal ? along : newLine, row = horizontal ? newLine : along;
        if (!isDotCell(column, row))
            continue;
        float bestDistance = std::numeric_limits<float>::infinity();
        KbVector2<float> best;
        for (const KbVector2<float> candidate : pointLists(size_t(row), size_t(column))) {
            const KbVector2<float> d = candidate - p;
            const float distance = d.x * d.x + d.y * d.y;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
            }
        }
        if (std::isfinite(bestDistance) && std::fabs(best.x - p.x) < growTolerance &&
            std::fabs(best.y - p.y) < growTolerance) {
            found[size_t(i)] = best;
            isFound[size_t(i)] = true;
        }
    }
    // The smoothing weights by half window and distance from the middle, and their sums
    // in the order the window adds them: a grid grows by some twenty thousand cells.
    constexpr int halfWindow = smoothWindow / 2;
    struct Weights {
        float weight[halfWindow + 1][halfWindow + 1];
        float sum[halfWindow + 1];
    };
    static const Weights weights = [] {
        Weights table{};
        for (int v = 0; v <= halfWindow; ++v) {
            for (int d = 0; d <= v; ++d)
                table.weight[v][d] = v == 0 ? 1.0f : 1.0f - float(d) / (float(v) * windowFactor);
            float sum = 0;
            for (int k = -v; k <= v; ++k)
                sum += table.weight[v][std::abs(k)];
            table.sum[v] = sum;
        }
        return table;
    }();
    // The cells a full window away from both ends, most of a line, are summed a window
    // offset at a time over all of them: each cell's sums take the same terms in the same
    // order as the cell-by-cell loop below (a cell without a dot adds a zero residual),
    // several cells at once.
    std::vector<KbVector2<float>>& residual = growResidual_;
    std::vector<KbVector2<float>>& fullMean = growMean_;
    std::vector<KbVector2<float>>& fullPull = growPull_;
    residual.assign(size_t(n), {});
    fullMean.assign(size_t(n), {});
    fullPull.assign(size_t(n), {});
    int firstFound = n, lastFound = -1;
    for (int i = 0; i < n; ++i)
        if (isFound[size_t(i)]) {
            residual[size_t(i)] = found[size_t(i)] - predicted[size_t(i)];
            firstFound = std::min(firstFound, i);
            lastFound = i;
        }
    // The pull stays zero a window away from the found dots: on a small picture most
    // lines, grown past it, find none.
    const int pullFirst = std::max(halfWindow, firstFound - halfWindow);
    const int pullEnd = std::min(n - halfWindow, lastFound + halfWindow + 1);
    for (int d = -halfWindow; d <= halfWindow; ++d) {
        const float w = weights.weight[halfWindow][std::abs(d)];
        for (int i = halfWindow; i < n - halfWindow; ++i)
            fullMean[size_t(i)] = fullMean[size_t(i)] + predicted[size_t(i + d)] * w;
        for (int i = pullFirst; i < pullEnd; ++i)
            fullPull[size_t(i)] = fullPull[size_t(i)] + residual[size_t(i + d)] * w;
    }
    for (int i = 0; i < n; ++i) {
        const int v = std::min({halfWindow, i, n - 1 - i});
        KbVector2<float> mean = fullMean[size_t(i)], pull = fullPull[size_t(i)];
        if (v < halfWindow) {
            const float* const weight = weights.weight[v];
            for (int k = i - v; k <= i + v; ++k) {
                const float w = weight[std::abs(k - i)];
                mean = mean + predicted[size_t(k)] * w;
                if (isFound[size_t(k)])
                    pull = pull + residual[size_t(k)] * w;
            }
        }
        mean = mean * (1.0f / weights.sum[v]);
        const KbVector2<float> p = predicted[size_t(i)];
        const KbVector2<float> adjusted = p + (mean - p) * smoothPull + pull * residualGain;
        PointInfo& info = cellAt(first + i, newLine);
        const KbVector2<float> pixel = gridOffsetToPixel(adjusted);
        info.predictedX = pixel.x;
        info.predictedY = pixel.y;
        info.assigned = isFound[size_t(i)];
        if (info.assigned) {
            const KbVector2<float> dotPixel = gridOffsetToPixel(found[size_t(i)]);
            info.pointX = dotPixel.x;
            info.pointY = dotPixel.y;
        }
    }
    return true;
}
