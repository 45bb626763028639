/*
 * Refines the rough start and end of a code on a profile, in two independent ways. The edge and
 * ramp searches walk a smoothed copy of the profile away from the rough positions; localize() uses
 * the edge search for symbologies that ask for it. The pattern matchers scale the profile so that
 * the code is as wide as the table's patterns, cut a normalised window around each rough position,
 * slide table rows over it by cross-correlation, and convert the best placement back to profile
 * samples. Starts name the first sample of a pattern, ends the sample after its last.
 */
#include "readers/blurry/BcFineLocalization.h"

#include "localization/BcVectorDistance.h"
#include "readers/blurry/BcBlurrySymbologyGeometry.h"
#include "readers/blurry/BcIPatternTableAccessor.h"
#include "readers/blurry/BcIPatternTableSource.h"
#include "readers/blurry/BcNormalizeWaveform.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableDerivativeCache.h"
#include "readers/blurry/BcResampleByteVector.h"
#include "readers/sharp1d/Waveform.h"
#include "symbologies/encoders/BcBlurKernels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The weights add up to 524288, exactly 2^19, so this smoothing keeps the level of a flat stretch.
constexpr std::array<int32_t, 5> edgeSmoothing{32978, 151991, 154350, 151991, 32978};
// Wider, and a little short of unity: its weights add up to 524233 of 2^19.
constexpr std::array<int32_t, 9> rampSmoothing{3827, 68367, 75969, 75969, 75969, 75969, 75969, 68367, 3827};
// The least change between neighbouring samples that continues a ramp.
constexpr int32_t rampStep = 5;
// Doubles as the starting value of each best score. Comparisons are strict, so a row that scores
// the worst distance is never taken as a match.
constexpr int32_t noMatch = BcVectorDistanceCrossCorrelation::worstScore;
// Modules of the guard-and-digit patterns compared in the fine stage of EAN/UPC codes.
constexpr int32_t fineModules = 11;

// A piece of the resampled profile. The first member is the scaled position of samples[0], so a
// shift found in the window becomes a scaled position by adding it.
struct Window {
    int32_t first = 0;
    KbVector<unsigned char> samples;
    Waveform<unsigned char> derivative;
};

// A normalised window [first, end) of the profile resampled to resampledLength samples; none
// under 2 samples.
bool makeWindow(const Waveform<unsigned char>& profile, int32_t resampledLength, int32_t first, int32_t end,
                Window& window) {
    first = std::clamp(first, 0, resampledLength);
    end = std::clamp(end, 0, resampledLength);
    if (end - first < 2)
        return false;
    // Stored after clamping, since positions are counted from the samples really taken: a window
    // asked for from -6 starts at 0.
    window.first = first;
    KbVector<unsigned char> resampled(static_cast<size_t>(end - first));
    resampleByteRange(profile.data(), profile.size(), static_cast<size_t>(resampledLength), static_cast<size_t>(first),
                      static_cast<size_t>(end), resampled.data());
    // Normalised over this window alone, so contrast elsewhere on the profile has no influence.
    // The derivative is taken afterwards and so belongs to the normalised samples.
    normalizeWaveformWindow(resampled.data(), resampled.size(), window.samples);
    computeWaveformDerivative(window.samples, window.derivative);
    return true;
}

struct Score {
    int32_t distance = noMatch;
    int32_t shift = 0;
};

// A view of count bytes from offset, which the distances only read.
KbVector<unsigned char> view(const unsigned char* bytes, int32_t offset, int32_t count) {
    return KbVector<unsigned char>(const_cast<unsigned char*>(bytes) + offset, static_cast<size_t>(count));
}

// The first (start side) or last bytes of the row, matched against the window; the row's
// first differences come from the table's cache when it has them.
Score scoreRow(const Window& window, const BcPatternTable& table, int32_t index, int32_t bytes, bool startSide) {
    const BcPatternRow& row = table.rows()[static_cast<size_t>(index)];
    const int32_t count = std::min<int32_t>(bytes, row.length);
    // At least two samples are needed for one difference, and the pattern must be shorter than the
    // window to have room to slide. Otherwise the default score, which cannot win, is returned.
    if (count < 2 || static_cast<size_t>(count) >= window.samples.size())
        return {};
    // The end side compares the tail of the row: 30 bytes of a 40-byte row start at offset 10.
    const int32_t offset = startSide ? 0 : row.length - count;
    const KbVector<unsigned char> pattern = view(row.samples.data(), offset, count);
    // Both this and the computed differences must stay in scope until the distance has run,
    // because the derivative below is a view into one of them.
    const auto cache = table.derivativeCache();
    Waveform<unsigned char> computed;
    if (!cache || static_cast<size_t>(index) >= cache->size())
        computeWaveformDerivative(pattern, computed);
    // A run of count samples has count - 1 differences. Computed differences already begin at the
    // pattern's first sample, while cached ones cover the row and need the offset.
    const KbVector<unsigned char> derivative =
        computed.empty() ? view(cache->derivative(static_cast<size_t>(index)).data(), offset, count - 1)
                         : view(computed.data(), 0, count - 1);
    BcVectorDistanceCrossCorrelation distance(pattern, derivative, window.samples, window.derivative);
    distance.run();
    return {distance.getDistance(), distance.getShift()};
}

bool hasRow(const BcIPatternTableAccessor& accessor, int32_t row) {
    const auto& table = accessor.table();
    return table && row >= 0 && static_cast<size_t>(row) < table->rows().size();
}

// The rough edges as given, with one candidate position on each side.
void fillEdgeRecord(BcBlurryEdge start, BcBlurryEdge end, int32_t newStart, int32_t newEnd, BcBlurrySegmentResult& out) {
    out.start = start;
    out.end = end;
    out.startCandidates = {{newStart, -1}};
    out.endCandidates = {{newEnd, -1}};
}

}  // namespace

void findStartEndEdges(const Waveform<unsigned char>& waveform, BcBlurryEdge start, BcBlurryEdge end,
                       BcBlurrySegmentResult& out) {
    // Works on a copy, so the caller's profile stays unsmoothed.
    Waveform<unsigned char> p(waveform);
    filterWaveformWithKernel(p, edgeSmoothing);
    const auto n = static_cast<int32_t>(p.size());

    int32_t newStart = start.position;
    if (start.position > 0 && start.position < n) {
        int32_t best = 0;
        // Stops at the first sample pair that does not fall towards the start, so the search stays
        // on the edge it began on. With smoothed samples 200, 180, 120, 110 and a start at 3, the
        // falls are 10, 60 and 20, and the start moves to 2. Equal falls keep the one nearest the
        // rough position.
        for (int32_t i = start.position; i > 0 && p[i - 1] > p[i]; --i) {
            if (p[i - 1] - p[i] > best) {
                best = p[i - 1] - p[i];
                newStart = i;
            }
        }
    }
    int32_t newEnd = end.position;
    if (end.position >= 0 && end.position < n - 1) {
        int32_t best = 0;
        // The mirror image to the right. Samples 110, 120, 180, 200 with an end at 0 rise by 10,
        // 60 and 20, so the end moves to 2, just after the steepest rise.
        for (int32_t i = end.position; i + 1 < n && p[i + 1] > p[i]; ++i) {
            if (p[i + 1] - p[i] > best) {
                best = p[i + 1] - p[i];
                newEnd = i + 1;
            }
        }
    }
    fillEdgeRecord(start, end, newStart, newEnd, out);
}

void findStartEndRamps(const Waveform<unsigned char>& waveform, BcBlurryEdge start, BcBlurryEdge end,
                       BcBlurrySegmentResult& out) {
    Waveform<unsigned char> p(waveform);
    filterWaveformWithKernel(p, rampSmoothing);
    const auto n = static_cast<int32_t>(p.size());

    int32_t newStart = start.position;
    // Goes to the far end of the ramp, not to its steepest step. With smoothed samples 200, 196,
    // 150, 100 and a start at 3, the falls of 50 and 46 are followed and the fall of 4 stops the
    // walk at 1. A start outside the profile is left as it is.
    if (start.position > 0 && start.position < n)
        while (newStart > 0 && p[newStart - 1] - p[newStart] >= rampStep)
            --newStart;
    int32_t newEnd = end.position;
    if (end.position >= 0)
        while (newEnd + 1 < n && p[newEnd + 1] - p[newEnd] >= rampStep)
            ++newEnd;
    fillEdgeRecord(start, end, newStart, newEnd, out);
}

void makeUnmatchedStartEnd(BcBlurryEdge start, BcBlurryEdge end, BcBlurrySegmentResult& out) {
    fillEdgeRecord(start, end, start.position, end.position, out);
}

std::vector<BcBlurrySegmentResult> BcFineLocalizationAllSymbologies::localize(const Waveform<unsigned char>& waveform,
                                                                             BcBlurryEdge start,
                                                                             BcBlurryEdge end) const {
    std::vector<BcBlurrySegmentResult> records;
    if (start.position >= end.position)
        return records;
    for (const BcBlurrySymbologyGeometry* symbology : symbologies_) {
        // A symbology that gives no answer adds no record, so results cannot be paired with
        // symbologies by index; each record carries its own symbology pointer.
        std::optional<BcBlurrySegmentResult> answer = symbology->matchFineLocalization(nullptr, start, end);
        if (!answer)
            continue;
        // Either call overwrites only the edges and their candidates in the answer; what else the
        // symbology filled in is kept.
        if (symbology->searchesStartEndEdges())
            findStartEndEdges(waveform, start, end, *answer);
        else
            makeUnmatchedStartEnd(start, end, *answer);
        answer->symbology = symbology;
        records.push_back(std::move(*answer));
    }
    return records;
}

// Needs end > start, as the width is the divisor, and symbolCount set, as it determines the target
// width. For a code of 380 samples and rough positions 100 and 290 the scale is 2: a profile of
// 400 samples becomes 800, and the positions become 200 and 580.
BcIFineLocalizationMatchPatterns::Scaled BcIFineLocalizationMatchPatterns::scaled(const Waveform<unsigned char>& waveform,
                                                                                  int32_t start, int32_t end) const {
    Scaled profile;
    profile.profile = &waveform;
    profile.length = static_cast<int32_t>(waveform.size());
    profile.scale = static_cast<float>(symbology_.totalSamples(symbolCount)) / static_cast<float>(end - start);
    profile.resampledLength = static_cast<int32_t>(std::lround(static_cast<float>(profile.length) * profile.scale));
    profile.start = static_cast<int32_t>(std::lround(static_cast<float>(start) * profile.scale));
    profile.end = static_cast<int32_t>(std::lround(static_cast<float>(end) * profile.scale));
    return profile;
}

BcIFineLocalizationMatchPatterns::Placement BcIFineLocalizationMatchPatterns::bestRow(
    const Scaled& profile, int32_t first, int32_t end, const std::vector<uint16_t>& rows, int32_t bytes,
    bool startSide, const BcIPatternTableAccessor& accessor) const {
    // Position -1 survives if the window is too small or no row scores better than the worst
    // distance; match() tests for it.
    Placement best;
    Window window;
    if (!makeWindow(*profile.profile, profile.resampledLength, first, end, window))
        return best;
    for (const uint16_t index : rows) {
        if (!hasRow(accessor, index))
            continue;
        const Score score = scoreRow(window, *accessor.table(), index, bytes, startSide);
        if (score.distance < best.distance) {
            const BcPatternRow& row = accessor.table()->rows()[index];
            best.distance = score.distance;
            // On the end side the compared length is added, cut to the row as in scoreRow(). A
            // window from 500, a shift of 30 and 60 compared bytes give 590.
            best.position = window.first + score.shift + (startSide ? 0 : std::min<int32_t>(bytes, row.length));
        }
    }
    return best;
}

// Undoes the scaling with the same factor: at scale 2, position 201 becomes 100.5 and rounds to
// 101.
int32_t BcIFineLocalizationMatchPatterns::unscaled(const Scaled& profile, int32_t position) {
    const auto value = static_cast<int32_t>(std::lround(static_cast<float>(position) / profile.scale));
    return std::clamp(value, 0, profile.length);
}

void BcFineLocalizationMatchPatterns::match(const Waveform<unsigned char>& waveform, int32_t level, int32_t start,
                                            int32_t end, int32_t& refinedStart, int32_t& refinedEnd) const {
    const auto accessor = source_.createAccessor(symbology_.getSymbology(), level);
    // Returns without writing, so the caller's initial values remain. The hierarchical matcher
    // instead hands back the rough positions in this case.
    if (!accessor || end <= start || symbology_.totalSamples(symbolCount) <= 0)
        return;
    const Scaled profile = scaled(waveform, start, end);
    const auto& tuning = symbology_.tuning();
    const int32_t e = symbology_.samplesPerModule();
    const int32_t compared = tuning.t4 * e;
    // The window must hold the whole compared pattern plus its play. With, say, 10 modules
    // compared, 3 of inward play, 2 outward and 4 samples per module, it reaches 52 samples into
    // the code and 8 out of it, for a pattern of 40.
    const int32_t inner = e * (tuning.t4 + tuning.t6);
    const int32_t outer = e * tuning.t5;

    const auto rowsToTry = [&](const std::vector<uint16_t>& list, bool atStart) {
        // The symbology's count is cut to the rows the table really lists; the rows tried are the
        // leading ones.
        const auto count = std::clamp<int32_t>(symbology_.startVariantCount(*accessor, atStart), 0,
                                               static_cast<int32_t>(list.size()));
        return std::vector<uint16_t>(list.begin(), list.begin() + count);
    };
    const Placement first = bestRow(profile, profile.start - outer, profile.start + inner + 1,
                                    rowsToTry(accessor->startRows(), true), compared, true, *accessor);
    // The window is mirrored, since the code lies to the left of its end.
    const Placement last = bestRow(profile, profile.end - inner, profile.end + outer + 1,
                                   rowsToTry(accessor->endRows(), false), compared, false, *accessor);
    // Each side falls back on its own: a start without a match keeps the rough position, clamped
    // to the profile, while the end may still be refined.
    refinedStart = first.position < 0 ? std::clamp(start, 0, profile.length) : unscaled(profile, first.position);
    refinedEnd = last.position < 0 ? std::clamp(end, 0, profile.length) : unscaled(profile, last.position);
}

void BcFineLocalizationMatchPatternsHierarchical::match(const Waveform<unsigned char>& waveform, int32_t level,
                                                        int32_t start, int32_t end, int32_t& refinedStart,
                                                        int32_t& refinedEnd) const {
    // Written first so that each early return below leaves the rough positions, unclamped, as the
    // answer.
    refinedStart = start;
    refinedEnd = end;
    const auto accessor = source_.createAccessor(symbology_.getSymbology(), level);
    if (!accessor || end <= start || symbology_.totalSamples(symbolCount) <= 0)
        return;
    const Scaled profile = scaled(waveform, start, end);
    const std::vector<Candidate> startCandidates = scoreCoarseRows(profile, *accessor, true);
    // Without start candidates the end is not tried either.
    if (startCandidates.empty())
        return;
    // The coarse pass only selects rows; the position comes from the fine pass.
    refinedStart = unscaled(profile, matchFineRows(profile, *accessor, startCandidates, true));
    const std::vector<Candidate> endCandidates = scoreCoarseRows(profile, *accessor, false);
    if (!endCandidates.empty())
        refinedEnd = unscaled(profile, matchFineRows(profile, *accessor, endCandidates, false));
}

// Scores a sample of the rows and returns them best first. The shift is dropped, because
// matchFineRows() places the pattern again in its own window.
std::vector<BcFineLocalizationMatchPatternsHierarchical::Candidate>
BcFineLocalizationMatchPatternsHierarchical::scoreCoarseRows(const Scaled& profile,
                                                             const BcIPatternTableAccessor& accessor,
                                                             bool startSide) const {
    const auto& tuning = symbology_.tuning();
    const int32_t e = symbology_.samplesPerModule();
    const int32_t bytes = tuning.t4 * e;
    const int32_t inner = e * (tuning.t4 + tuning.t6);
    const int32_t outer = e * tuning.t5;
    std::vector<uint16_t> rows;
    Window window;
    if (startSide) {
        const auto& list = accessor.startRows();
        for (size_t k = 0; k < list.size(); k += tuning.t8)
            rows.push_back(list[k]);
        if (!makeWindow(*profile.profile, profile.resampledLength, profile.start - outer, profile.start + inner, window))
            return {};
    } else {
        const auto& list = accessor.endRows();
        // Only a leading part of the end list is sampled, unlike the start list, which is stepped
        // through to its end. A list no longer than that part gives no candidates, and the end
        // stays at its rough position.
        if (list.size() <= tuning.t10)
            return {};
        for (size_t k = 0; k < tuning.t10; k += tuning.t9)
            rows.push_back(list[k]);
        if (!makeWindow(*profile.profile, profile.resampledLength, profile.end - inner, profile.end + outer, window))
            return {};
    }
    std::vector<Candidate> candidates;
    for (const uint16_t index : rows)
        if (hasRow(accessor, index))
            candidates.push_back({scoreRow(window, *accessor.table(), index, bytes, startSide).distance, index});
    // Stable, so rows with equal distances keep their list order and the choice of the three best
    // is repeatable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    return candidates;
}

int32_t BcFineLocalizationMatchPatternsHierarchical::matchFineRows(const Scaled& profile,
                                                                   const BcIPatternTableAccessor& accessor,
                                                                   const std::vector<Candidate>& coarse,
                                                                   bool startSide) const {
    const int32_t given = startSide ? profile.start : profile.end;
    // The search below reads the first three candidates, so fewer leave the rough scaled position.
    if (coarse.size() < 3)
        return given;
    const auto& tuning = symbology_.tuning();
    const int32_t d = symbology_.samplesPerModule();
    const int32_t bytes = fineModules * d;
    Window window;
    // Two modules outside the code and sixteen inside. With 4 samples per module and a start at
    // 200 the window is [192, 264), 72 samples for a pattern of 44.
    const int32_t first = startSide ? profile.start - 2 * d : profile.end - 16 * d;
    const int32_t end = startSide ? profile.start + 16 * d : profile.end + 2 * d;
    const bool made = makeWindow(*profile.profile, profile.resampledLength, first, end, window);
    if (!made)
        return given;
    const size_t step = startSide ? tuning.t11 : tuning.t12;
    const size_t span = startSide ? tuning.t13 : accessor.endRows().size();
    Score best;
    int32_t bestLength = 0;
    // A candidate whose neighbours run past the table ends the search, but the best row
    // already found stays the answer.
    for (size_t c = 0; c < 3; ++c) {
        bool pastTable = false;
        for (size_t k = 0; k < span && !pastTable; k += std::max<size_t>(step, 1)) {
            // Neighbours are counted in table rows from the candidate's row, not in entries of the
            // start or end list.
            const int32_t index = coarse[c].row + static_cast<int32_t>(k);
            // With 100 rows, a candidate at 90 and a step of 5, rows 90 and 95 are scored; 100 is
            // past the table, and the remaining candidates are skipped too.
            if (!hasRow(accessor, index)) {
                pastTable = true;
                continue;
            }
            const Score score = scoreRow(window, *accessor.table(), index, bytes, startSide);
            if (score.distance < best.distance) {
                best = score;
                // Kept with the score because a short row is compared over fewer bytes, and the
                // end position depends on the winner's length.
                bestLength = std::min<int32_t>(bytes, accessor.table()->rows()[static_cast<size_t>(index)].length);
            }
        }
        if (pastTable)
            break;
    }
    if (best.distance >= noMatch)
        return given;
    // For a window from 516, a shift of 20 and 44 compared bytes, the end is 580.
    return window.first + best.shift + (startSide ? 0 : bestLength);
}

// The matcher keeps references to both arguments, so they must outlive it.
std::unique_ptr<BcIFineLocalizationMatchPatterns> createFineMatcher(const BcBlurrySymbologyGeometry& symbology,
                                                                     const BcIPatternTableSource& source) {
    if (symbology.fineMatcherKind() == BcBlurrySymbologyGeometry::FineMatcherKind::hierarchical)
        return std::make_unique<BcFineLocalizationMatchPatternsHierarchical>(source, symbology);
    return std::make_unique<BcFineLocalizationMatchPatterns>(source, symbology);
}
