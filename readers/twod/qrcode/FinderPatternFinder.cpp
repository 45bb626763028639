#include "readers/twod/qrcode/FinderPatternFinder.h"

#include "readers/twod/PatternEdgeTracer.h"
#include "readers/twod/PixelLine.h"
#include "readers/twod/qrcode/BcPointBox.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zxing::qrcode {

namespace {

constexpr int firstRow = 2;
constexpr int initialRowStep = 3;
constexpr float groupRatio = 1.3f;

int middleTotal(const FinderPatternFinder::RunCounts& c) { return c[1] + c[2] + c[3]; }

// The centre of the centre run, from the position just past the outer run.
float centreFromEnd(const FinderPatternFinder::RunCounts& c, int end) {
    return float(end - c[4] - c[3]) - c[2] / 2.0f;
}

KbVector2<float> unit(KbVector2<float> v) {
    const float length = std::sqrt(kbSquaredLength(v));
    return {v.x / length, v.y / length};
}

bool centroidNearCentre(const std::vector<KbVector2<float>>& points, int cx, int cy, int centreRun) {
    KbVector2<float> mean{};
    for (const auto& p : points)
        mean = mean + p;
    mean = mean * (1.0f / float(points.size()));
    const KbVector2<float> offset = mean - KbVector2<float>{float(cx), float(cy)};
    return kbSquaredLength(offset) <= float(centreRun * centreRun / 4);
}

// A walk along a line of the image, one pixel a step.
struct LineWalk {
    const uint32_t* words;
    ptrdiff_t rowOffset;  // of the current pixel's row, in words
    ptrdiff_t rowStep;
    int x;
    int dx;
    int left;  // pixels still inside the image, the current one included

    // Counts the pixels of the colour from the current one on, at most cap, and stops on
    // the first pixel past them.
    int count(bool black, int cap) {
        int n = 0;
        for (; left > 0 && n < cap; ++n, rowOffset += rowStep, x += dx, --left)
            if ((((words[rowOffset + (x >> BitMatrix::wordShift)] >> (x & BitMatrix::bitMask)) & 1u) != 0) != black)
                break;
        return n;
    }
};

}  // namespace

// Runs counted along one line through a candidate centre.
struct FinderPatternFinder::CrossRun {
    RunCounts counts{};
    int backCentre = 0;     // centre pixels from the start backwards, the start included
    int forwardCentre = 0;  // centre pixels after the start
    int end = 0;            // position along the line just past the forward outer run
};

FinderPatternFinder::FinderPatternFinder(const BitMatrix& image) : image(&image) {}

// In whole numbers, as the row scan asks this of most runs: with t the middle total a module
// is m = t / 5 wide and a run of k modules may be off by k v, v = m / 1.6 + 1 = t / 8 + 1;
// times 40 the test of a run r is |8 k t - 40 r| < k (5 t + 40). These give the answers of
// the same tests in single precision for every run up to 12000 pixels.
bool FinderPatternFinder::checkStateRatios(const RunCounts& counts, bool lenient) {
    // The white runs below 0.7 of the centre: the test that refuses most.
    if (10 * counts[1] >= 7 * counts[2] || 10 * counts[3] >= 7 * counts[2])
        return false;
    for (const int c : counts)
        if (c <= 0)
            return false;
    const int total = middleTotal(counts);
    if (total < 5)
        return false;
    const auto near = [total](int run, int modules) {
        return std::abs(8 * modules * total - 40 * run) < modules * (5 * total + 40);
    };
    if (!near(counts[1], 1) || !near(counts[3], 1) || !near(counts[2], 3))
        return false;
    return lenient || near(counts[0], 1) || near(counts[4], 1);
}

// The first scan reads the rows and records every run that passed the ratio test; a rescan
// replays that record against the candidates as they are now, and reads rows again only
// from the first run whose outcome differs, since until then the scan goes the same way.
int FinderPatternFinder::scanForCandidates() {
    if (!scanned) {
        scanned = true;
        scanRows(firstRow, initialRowStep);
        return int(candidates.size());
    }
    for (size_t i = 0; i < record.size(); ++i) {
        ScanEvent& event = record[i];
        const bool accepted = accept(crossChecks[event.checked]);
        if (accepted == event.accepted)
            continue;
        event.accepted = accepted;
        record.resize(i + 1);
        int rowStep = i > 0 ? record[i - 1].rowStepAfter : initialRowStep;
        if (event.whiteRun == 0) {
            // The end of a row.
            if (accepted)
                rowStep = event.counts[0];
            event.rowStepAfter = rowStep;
        } else {
            RowState after = accepted ? RowState{{0, event.whiteRun - 1, 0, 0, 0}, event.whiteRun > 1 ? 1 : 0}
                                      : RowState{{event.counts[2], event.counts[3], event.counts[4], event.whiteRun, 0}, 3};
            if (accepted)
                rowStep = 2;
            event.rowStepAfter = rowStep;
            scanRow(event.row, event.endColumn + event.whiteRun, after, rowStep);
        }
        scanRows(event.row + rowStep, rowStep);
        break;
    }
    return int(candidates.size());
}

void FinderPatternFinder::scanRows(int row, int rowStep) {
    for (; row < image->getHeight() && image->getWidth() > 0; row += rowStep)
        scanRow(row, 0, RowState{}, rowStep);
}

// Reads row `row` from column `column` on, in the given state, run by run from the colour
// changes between neighbouring pixels of a word at a time: a run of pixels of one colour
// changes the state as its pixels one by one would.
void FinderPatternFinder::scanRow(int row, int column, RowState state, int& rowStep) {
    const int width = image->getWidth();
    const uint32_t* words = image->words().data() + size_t(row) * size_t(image->getRowSize());
    RunCounts& counts = state.counts;
    int start = column;
    bool black = column < width && ((words[column >> BitMatrix::wordShift] >> (column & BitMatrix::bitMask)) & 1u);
    auto run = [&](int end) {
        const int length = end - start;
        if (black) {
            if (state.state == 1 || state.state == 3)
                ++state.state;
            counts[size_t(state.state)] += length;
        } else if (state.state == 1 || state.state == 3) {
            counts[size_t(state.state)] += length;
        } else if (state.state != 4) {
            ++state.state;
            counts[size_t(state.state)] += length;
        } else if (checkStateRatios(counts, false) && acceptRun(counts, row, start, length, rowStep)) {
            // The white pixel that ended the pattern is not counted; the rest of its run
            // is the first white run after it.
            counts = {0, length - 1, 0, 0, 0};
            state.state = length > 1 ? 1 : 0;
            rowStep = 2;
            record.back().rowStepAfter = rowStep;
        } else {
            counts = {counts[2], counts[3], counts[4], length, 0};
            state.state = 3;
        }
        start = end;
        black = !black;
    };
    if (column < width) {
        const int lastWord = (width - 1) >> BitMatrix::wordShift;
        for (int k = column >> BitMatrix::wordShift; k <= lastWord; ++k) {
            const uint32_t next = k < lastWord ? words[k + 1] : 0u;
            // Bit i: pixel i differs from pixel i + 1; none at or past the last pixel, nor
            // before the column.
            uint32_t changes = words[k] ^ ((words[k] >> 1) | (next << 31));
            const int lastBit = width - 1 - (k << BitMatrix::wordShift);
            if (lastBit < BitMatrix::bitsPerWord)
                changes &= (1u << lastBit) - 1u;
            if (k == column >> BitMatrix::wordShift)
                changes &= ~0u << (column & BitMatrix::bitMask);
            for (; changes != 0; changes &= changes - 1)
                run((k << BitMatrix::wordShift) + std::countr_zero(changes) + 1);
        }
        run(width);
    }
    if (checkStateRatios(counts, false) && acceptRun(counts, row, width, 0, rowStep)) {
        rowStep = counts[0];
        record.back().rowStepAfter = rowStep;
    }
}

// Cross checks and accepts the run, and records it with its outcome.
bool FinderPatternFinder::acceptRun(const RunCounts& counts, int row, int endColumn, int whiteRun, int rowStep) {
    const uint32_t checked = crossCheck(counts, row, endColumn);
    const bool accepted = accept(crossChecks[checked]);
    record.push_back({row, endColumn, whiteRun, counts, accepted, rowStep, checked});
    return accepted;
}

namespace {

// Merges the centre into the first pattern near it; false when none is.
bool mergeInto(std::vector<Ref<FinderPattern>>& patterns, float x, float y, float size) {
    for (auto& pattern : patterns) {
        if (pattern->aboutEquals(size, y, x)) {
            pattern = pattern->combineEstimate(y, x, size);
            return true;
        }
    }
    return false;
}

}  // namespace

bool FinderPatternFinder::accept(CrossChecked& checked) {
    if (!checked.passed)
        return false;
    if (mergeInto(candidates, checked.cx2, checked.cy, checked.size))
        return true;
    if (!checked.ringsChecked) {
        checked.ringsChecked = true;
        checked.ringsPassed = checkRingContours(checked.rowCounts, checked.cx2, checked.cy);
    }
    const Ref<FinderPattern> pattern(new FinderPattern(checked.cx2, checked.cy, checked.size));
    if (checked.ringsPassed) {
        candidates.push_back(pattern);
        return true;
    }
    if (!mergeInto(openRingPatterns, checked.cx2, checked.cy, checked.size))
        openRingPatterns.push_back(pattern);
    return false;
}

// The cross checks of a row run depend on the image alone: a rescan that reads the
// row again takes them from the first scan.
uint32_t FinderPatternFinder::crossCheck(const RunCounts& counts, int row, int endColumn) {
    const CrossCheckKey key{row, endColumn, counts};
    auto place = crossChecksByKey.end();
    if (!crossChecksByKey.empty() && !(crossChecks[crossChecksByKey.back()].key < key)) {
        place = std::lower_bound(crossChecksByKey.begin(), crossChecksByKey.end(), key,
                                 [this](uint32_t index, const CrossCheckKey& k) { return crossChecks[index].key < k; });
        if (place != crossChecksByKey.end() && crossChecks[*place].key == key)
            return *place;
    }
    const auto index = uint32_t(crossChecks.size());
    crossChecksByKey.insert(place, index);
    crossChecks.push_back(checkAcross(key));
    return index;
}

FinderPatternFinder::CrossChecked FinderPatternFinder::checkAcross(const CrossCheckKey& key) const {
    const RunCounts& counts = key.counts;
    CrossChecked checked{key};
    const int maxCount = 2 * counts[2];
    const float cx = centreFromEnd(counts, key.endColumn);
    int total = middleTotal(counts);
    checked.cy = verifyColumn(key.row, int(cx), maxCount, total);
    if (std::isnan(checked.cy))
        return checked;
    checked.cx2 = verifyRow(int(cx), int(checked.cy), maxCount, total, checked.rowCounts);
    if (std::isnan(checked.cx2))
        return checked;
    int diagonalLength = 0;
    bool saturated = false;
    if (!verifyDiagonal(int(checked.cy), int(checked.cx2), maxCount, total, diagonalLength, saturated))
        return checked;
    if (!verifyAntiDiagonal(int(checked.cy), int(checked.cx2), maxCount, diagonalLength, !saturated))
        return checked;
    checked.size = total / 5.0f;
    checked.passed = true;
    return checked;
}

std::optional<FinderPatternFinder::CrossRun> FinderPatternFinder::crossRun(int x, int y, int dx, int dy, int maxCount,
                                                                          int backOuterCap,
                                                                          bool limitBackCentre) const {
    const int width = image->getWidth();
    const int height = image->getHeight();
    if (x < 0 || x >= width || y < 0 || y >= height)
        return std::nullopt;
    // The steps along the line that stay inside the image.
    auto stepsTo = [](int position, int step, int size) {
        return step > 0 ? size - 1 - position : step < 0 ? position : std::numeric_limits<int>::max();
    };
    const int ahead = std::min(stepsTo(x, dx, width), stepsTo(y, dy, height));
    const int behind = std::min(stepsTo(x, -dx, width), stepsTo(y, -dy, height));
    const auto rowStep = ptrdiff_t(dy) * ptrdiff_t(image->getRowSize());
    const ptrdiff_t startRow = ptrdiff_t(y) * ptrdiff_t(image->getRowSize());
    // Walks the line from (x, y) backwards (the start included) and from the pixel after
    // it forwards, stepping word offsets rather than computing each pixel's address.
    LineWalk back{image->words().data(), startRow, -rowStep, x, -dx, behind + 1};
    LineWalk forward{image->words().data(), startRow + rowStep, rowStep, x + dx, dx, ahead};

    CrossRun run;
    RunCounts& c = run.counts;
    constexpr int unbounded = std::numeric_limits<int>::max();
    c[2] = back.count(true, unbounded);
    if (back.left == 0 || (limitBackCentre && c[2] > maxCount))
        return std::nullopt;
    run.backCentre = c[2];
    c[2] += forward.count(true, unbounded);
    if (forward.left == 0)
        return std::nullopt;
    run.forwardCentre = c[2] - run.backCentre;
    // Every caller refuses white runs not below 0.7 of the centre (the ratio test): the
    // centre comes first so that the walk stops as soon as one is that long.
    const int whiteLimit = (7 * c[2] + 9) / 10;
    const int backWhiteCap = std::min(maxCount + 1, whiteLimit);
    c[1] = back.count(false, backWhiteCap);
    if (c[1] >= backWhiteCap || back.left == 0)
        return std::nullopt;
    const int forwardWhiteCap = std::min(maxCount, whiteLimit);
    c[3] = forward.count(false, forwardWhiteCap);
    if (c[3] >= forwardWhiteCap || forward.left == 0)
        return std::nullopt;
    c[0] = back.count(true, backOuterCap);
    c[4] = forward.count(true, maxCount);
    run.end = 1 + ahead - forward.left;
    return run;
}

float FinderPatternFinder::verifyColumn(int startRow, int column, int maxCount, int& total) const {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const auto run = crossRun(column, startRow, 0, 1, maxCount, maxCount + 1, true);
    if (!run)
        return nan;
    const RunCounts& c = run->counts;
    if (c[0] >= maxCount + 1 && c[4] >= maxCount)
        return nan;
    const int t = middleTotal(c);
    if (10 * std::abs(t - total) >= 8 * std::max(t, total) || !checkStateRatios(c, false))
        return nan;
    total = t;
    return centreFromEnd(c, startRow + run->end);
}

float FinderPatternFinder::verifyRow(int startColumn, int row, int maxCount, int& total, RunCounts& rowCounts) const {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const auto run = crossRun(startColumn, row, 1, 0, maxCount, maxCount + 1, true);
    if (!run)
        return nan;
    const RunCounts& c = run->counts;
    if (c[0] >= maxCount + 1 && c[4] >= maxCount)
        return nan;
    if (3 * std::abs(run->backCentre - run->forwardCentre) > c[2])
        return nan;
    const int t = middleTotal(c);
    if (10 * std::abs(t - total) >= 8 * std::max(t, total) || !checkStateRatios(c, false))
        return nan;
    total = (t + total) / 2;
    rowCounts = c;
    return centreFromEnd(c, startColumn + run->end);
}

bool FinderPatternFinder::verifyDiagonal(int row, int column, int maxCount, int total, int& length,
                                         bool& saturated) const {
    const auto run = crossRun(column, row, 1, 1, maxCount, maxCount, false);
    if (!run)
        return false;
    const RunCounts& c = run->counts;
    if (3 * std::abs(run->backCentre - run->forwardCentre) > c[2])
        return false;
    const int t = middleTotal(c);
    if (t >= 3 * total || !checkStateRatios(c, true))
        return false;
    length = t;
    saturated = c[0] >= maxCount && c[4] >= maxCount;
    return true;
}

bool FinderPatternFinder::verifyAntiDiagonal(int row, int column, int maxCount, int length, bool lenient) const {
    const auto run = crossRun(column, row, -1, 1, maxCount, maxCount, false);
    if (!run)
        return false;
    const RunCounts& c = run->counts;
    if (3 * std::abs(run->backCentre - run->forwardCentre) > c[2])
        return false;
    if (!lenient && c[0] >= maxCount && c[4] >= maxCount)
        return false;
    const int t = middleTotal(c);
    return 10 * std::abs(t - length) < 6 * std::max(t, length) && checkStateRatios(c, lenient);
}

bool FinderPatternFinder::checkRingContours(const RunCounts& rowCounts, float cx, float cy) const {
    const int centreRun = rowCounts[2];
    const int x = int(cx);
    const int y = int(cy);
    PatternEdgeTracer tracer(*image);
    if (!tracer.traceFirstEdge({x, y}, uint64_t(2 * centreRun)) || !image->get(x, y))
        return false;
    if (!centroidNearCentre(tracer.points, x, y, centreRun))
        return false;
    BcPointBox box = BcPointBox::fromPoint({cx, cy});
    if (!box.fitToPoints(tracer.points, 0))
        return false;
    if (!tracer.traceNextEdge(uint64_t(2 * centreRun + rowCounts[1] + rowCounts[3])))
        return false;
    if (!centroidNearCentre(tracer.points, x, y, centreRun))
        return false;
    return box.fitToPoints(tracer.points, 0);
}

std::vector<std::vector<Ref<FinderPattern>>> FinderPatternFinder::groupByModuleSize() const {
    std::vector<Ref<FinderPattern>> sorted = candidates;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a->getEstimatedModuleSize() > b->getEstimatedModuleSize();
    });
    std::vector<std::vector<Ref<FinderPattern>>> groups;
    float reference = 0;
    for (const auto& candidate : sorted) {
        const float size = candidate->getEstimatedModuleSize();
        if (groups.empty() || reference > groupRatio * size) {
            groups.emplace_back();
            reference = size;
        }
        groups.back().push_back(candidate);
    }
    return groups;
}

namespace {

float tripleScore(const FinderPattern& p, const FinderPattern& a, const FinderPattern& b) {
    const KbVector2<float> pa{a.getX() - p.getX(), a.getY() - p.getY()};
    const KbVector2<float> pb{b.getX() - p.getX(), b.getY() - p.getY()};
    const float la = std::sqrt(kbSquaredLength(pa));
    const float lb = std::sqrt(kbSquaredLength(pb));
    return std::abs(kbDot(unit(pa), unit(pb))) + (1 - std::min(la, lb) / std::max(la, lb));
}

}  // namespace

void FinderPatternFinder::chooseBestTriple() {
    const size_t n = candidates.size();
    size_t best[3] = {0, 1, 2};
    float bestScore = tripleScore(*candidates[0], *candidates[1], *candidates[2]);
    for (size_t p = 0; p < n; ++p)
        for (size_t a = 0; a < n; ++a)
            for (size_t b = 0; b < n; ++b) {
                if (p == a || p == b || a == b)
                    continue;
                const float score = tripleScore(*candidates[p], *candidates[a], *candidates[b]);
                if (score < bestScore) {
                    bestScore = score;
                    best[0] = p;
                    best[1] = a;
                    best[2] = b;
                }
            }
    candidates = {candidates[best[0]], candidates[best[1]], candidates[best[2]]};
}

std::optional<Ref<FinderPatternInfo>> FinderPatternFinder::findThreePatterns() {
    if (scanForCandidates() <= 2)
        return std::nullopt;
    float bestMeanCount = 0;
    for (const auto& group : groupByModuleSize()) {
        if (group.size() < 3)
            continue;
        float sum = 0;
        for (const auto& member : group)
            sum += float(member->getCount());
        const float mean = sum / float(group.size());
        if (mean > bestMeanCount) {
            bestMeanCount = mean;
            candidates = group;
        }
    }
    if (candidates.size() >= 4)
        chooseBestTriple();
    candidates.resize(3);
    return orderTriple(candidates[0], candidates[1], candidates[2]);
}

std::optional<Ref<FinderPattern>> FinderPatternFinder::findLargestPattern() {
    if (scanForCandidates() == 0)
        return std::nullopt;
    Ref<FinderPattern> largest = candidates.front();
    for (const auto& candidate : candidates)
        if (candidate->getEstimatedModuleSize() > largest->getEstimatedModuleSize())
            largest = candidate;
    return largest;
}

KbVector2<float> FinderPatternFinder::outerRingMiddle(KbVector2<float> from, KbVector2<float> u) const {
    const int width = image->getWidth();
    const int height = image->getHeight();
    bool expectBlack = true;
    int transitions = 0;
    KbVector2<float> remembered{};
    KbVector2<float> position = from;
    if (!std::isfinite(u.x) || !std::isfinite(u.y))
        return from;
    for (;; position = position + u) {
        const int x = int(position.x);
        const int y = int(position.y);
        if (x < 0 || y < 0 || x >= width || y >= height)
            break;
        if (image->get(x, y) == expectBlack)
            continue;
        expectBlack = !expectBlack;
        if (++transitions == 3)
            break;
        remembered = position;
    }
    return ((position - u) + remembered) * 0.5f;
}

float FinderPatternFinder::blackCoverage(const FinderPattern& topLeft, const FinderPattern& a,
                                         const FinderPattern& b) const {
    const KbVector2<float> p{topLeft.getX(), topLeft.getY()};
    const KbVector2<float> ea = outerRingMiddle(p, unit(KbVector2<float>{a.getX(), a.getY()} - p));
    const KbVector2<float> eb = outerRingMiddle(p, unit(KbVector2<float>{b.getX(), b.getY()} - p));
    const KbVector2<float> farCorner = ea + eb - p;
    const KbVector2<float> q{float(int(farCorner.x)), float(int(farCorner.y))};
    const PixelLine lineA(*image, {float(int(ea.x)), float(int(ea.y))}, q);
    const PixelLine lineB(*image, {float(int(eb.x)), float(int(eb.y))}, q);
    const int steps = lineA.stepCount() + lineB.stepCount();
    if (steps == 0)
        return 0;
    int black = 0;
    for (int i = 0; i < lineA.stepCount(); ++i)
        black += lineA.isBlackAt(i);
    for (int i = 0; i < lineB.stepCount(); ++i)
        black += lineB.isBlackAt(i);
    return float(black) / float(steps);
}

Ref<FinderPatternInfo> FinderPatternFinder::orderTriple(const Ref<FinderPattern>& p0, const Ref<FinderPattern>& p1,
                                                        const Ref<FinderPattern>& p2) const {
    const Ref<FinderPattern> patterns[3] = {p0, p1, p2};
    int bestK = 0;
    float bestScore = 0;
    for (int k = 0; k < 3; ++k) {
        const float score = blackCoverage(*patterns[k], *patterns[(k + 1) % 3], *patterns[(k + 2) % 3]);
        if (score > bestScore) {
            bestScore = score;
            bestK = k;
        }
    }
    const Ref<FinderPattern>& topLeft = patterns[bestK];
    const Ref<FinderPattern>& a = patterns[(bestK + 1) % 3];
    const Ref<FinderPattern>& b = patterns[(bestK + 2) % 3];
    const float ax = a->getX() - topLeft->getX();
    const float ay = a->getY() - topLeft->getY();
    const float bx = b->getX() - topLeft->getX();
    const float by = b->getY() - topLeft->getY();
    if (ax * by < ay * bx)
        return Ref<FinderPatternInfo>(new FinderPatternInfo({a, topLeft, b}));
    return Ref<FinderPatternInfo>(new FinderPatternInfo({b, topLeft, a}));
}

}  // namespace zxing::qrcode
