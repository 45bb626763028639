/*
 * Decodes a barcode crop by comparing it with pattern-table rows, one position at a time. decode
 * places the code's ends, resamples the stretch between them to the sample count the symbology
 * expects, and passes each position's window to matchPosition; the rows kept there feed the
 * candidate choice for the next position. Each window is normalized and then ranked twice by
 * matchRows, cheaply first and precisely second. rankBlurLevels runs the same matching at a single
 * probe position to order the levels. The symbology, level and scratch buffers are members
 * rewritten during matching, so one object cannot serve two calls at once.
 */
#include "readers/blurry/BcBlurryStagesDecoder.h"

#include "localization/BcVectorDistance.h"
#include "readers/blurry/BcBlurryDebugRecorder.h"
#include "readers/blurry/BcBlurrySymbologyGeometry.h"
#include "readers/blurry/BcFineLocalization.h"
#include "readers/blurry/BcIPatternTableSource.h"
#include "readers/blurry/BcNormalizeWaveform.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableDerivativeCache.h"
#include "readers/blurry/BcResampleByteVector.h"
#include "readers/sharp1d/Waveform.h"

#include <algorithm>
#include <limits>

namespace {

// A level is chosen only when its best row fits the probed position at least this well.
constexpr int32_t levelChoiceLimit = 4000;
// With a largest match distance of 1300 the limit is about 1560: a row at 1500 competes, one at
// 1600 does not.
constexpr float distanceFilterFactor = 1.2f;
// Edges closer than this (in profile samples) leave no code to match.
constexpr int32_t minRefinedSpan = 4;

// The row's pattern where the table holds it; the distances only read it.
KbVector<unsigned char> rowPattern(const BcPatternRow& row) {
    return KbVector<unsigned char>(const_cast<unsigned char*>(row.samples.data()), row.length);
}

}  // namespace

void BcBlurryStageProcessor::matchPosition(const BcBlurrySymbologyGeometry& symbology,
                                           const BcPatternPositionContext& context,
                                           const KbVector<unsigned char>& waveform,
                                           const BcPatternRowList& candidateRows, int32_t keep,
                                           std::vector<BcBlurryPatternMatch>& out) {
    // Both passes read margins, keeps and limits through this pointer, so the geometry has to
    // outlive the call; the next call replaces it.
    symbology_ = &symbology;
    level_ = context.level;
    out.clear();
    const auto table = source_.getTable(symbology.getSymbology(), context.level);
    if (candidateRows.empty() || !table)
        return;
    const int32_t s = symbology.positionStart(context.position, context.symbolCount);
    const int32_t e = symbology.positionEnd(context.position, context.symbolCount);
    // Window bounds follow from the symbol count, so a waveform that was not resampled to
    // totalSamples for that count may end before the window does. The result is then empty.
    if (s < 0 || e - s <= 0 || static_cast<size_t>(e) > waveform.size())
        return;
    normalizeWaveformWindow(waveform.data() + s, static_cast<size_t>(e - s), segment_);
    matchTwoPasses(*table, candidateRows, keep, out);
}

void BcBlurryStageProcessor::matchTwoPasses(const BcPatternTable& table, const BcPatternRowList& rows, int32_t keep,
                                            std::vector<BcBlurryPatternMatch>& out) {
    // The first pass only has to leave the right row among its survivors; the second decides the
    // order.
    const int32_t firstKeep = std::min(static_cast<int32_t>(rows.size()), symbology_->sadKeep());
    if (!matchRows(table, rows, false, firstKeep, out))
        return;
    // The survivors are copied out before the second pass because matchRows clears out before
    // refilling it.
    secondPassRows_.clear();
    for (const BcBlurryPatternMatch& match : out)
        secondPassRows_.push_back(static_cast<uint16_t>(match.rowIndex));
    // With a correlation keep of 3, a keep of -1 or 5 gives 3 matches, 1 gives 1, and 0 gives
    // none.
    const int32_t limit = symbology_->correlationKeep();
    matchRows(table, secondPassRows_, true, keep >= 0 && keep < limit ? keep : limit, out);
}

// Scores every row into arrays parallel to rows, then ranks the places in those arrays and builds
// matches for the best. Returns false when the trimmed window is too short or nothing may be kept;
// true does not promise a match, since the distance filter can drop every row.
bool BcBlurryStageProcessor::matchRows(const BcPatternTable& table, const BcPatternRowList& rows, bool correlation,
                                       int32_t keep, std::vector<BcBlurryPatternMatch>& out) {
    const int32_t left = symbology_->leftMargin();
    const int32_t right = symbology_->rightMargin();
    const auto length = static_cast<int32_t>(segment_.size());
    // The margins are cut from the window but not from the patterns, which leaves room to slide.
    // Fewer than two samples would leave no slope to compare.
    if (length - left - right < 2)
        return false;
    KbVector<unsigned char> inner(segment_.data() + left, static_cast<size_t>(length - left - right));

    const size_t count = rows.size();
    // The maximum marks a row as unscored. Rows skipped below keep it and are dropped in the
    // ranking.
    distances_.assign(count, std::numeric_limits<int32_t>::max());
    waveformScores_.assign(count, -1);
    derivativeScores_.assign(count, -1);
    shifts_.assign(count, -1);
    const auto derivatives = table.derivativeCache();
    if (correlation)
        computeWaveformDerivative(inner, innerDerivative_);
    // The window is prepared once and slid along every row in turn.
    BcVectorDistanceSAD sad(inner, inner);
    for (size_t k = 0; k < count; ++k) {
        // An index past the table's end is skipped, not treated as an error.
        if (rows[k] >= table.rows().size())
            continue;
        const KbVector<unsigned char> pattern = rowPattern(table.rows()[rows[k]]);
        if (!correlation) {
            sad.runOn(pattern);
            distances_[k] = sad.getDistance();
            continue;
        }
        // The table's rows are differenced once when it is made; a table without them is
        // differenced here.
        Waveform<unsigned char> derivative;
        // The cache is indexed by table row, not by k, and may be absent or shorter than the
        // table.
        const bool cached = derivatives && rows[k] < derivatives->size();
        if (!cached)
            computeWaveformDerivative(pattern, derivative);
        BcVectorDistanceCrossCorrelation distance(inner, innerDerivative_, pattern,
                                                  cached ? derivatives->derivative(rows[k]) : derivative);
        distance.run();
        distances_[k] = distance.getDistance();
        waveformScores_[k] = distance.scoreA();
        derivativeScores_[k] = distance.scoreB();
        shifts_[k] = distance.getShift();
    }

    out.clear();
    // The clamp turns a negative keep into 0 and never asks for more matches than there are rows.
    const auto capacity = static_cast<size_t>(std::clamp<int32_t>(keep, 0, static_cast<int32_t>(count)));
    const float limit = distanceFilterFactor * static_cast<float>(symbology_->maxMatchDistance());
    ranked_.clear();
    for (size_t k = 0; k < count; ++k) {
        // Rows that fit nowhere (a pattern shorter than the window) never compete.
        if (distances_[k] == std::numeric_limits<int32_t>::max())
            continue;
        // The limit applies in both passes, so a row can be rejected on its absolute differences
        // before it is ever correlated.
        if (filterByDistance && static_cast<float>(distances_[k]) > limit)
            continue;
        // The pair sorts by distance, then by place in rows. In the second pass that place is the
        // first pass's rank, so equal correlation distances favour the row with the better
        // first-pass rank.
        ranked_.emplace_back(distances_[k], static_cast<int32_t>(k));
    }
    const size_t kept = std::min(capacity, ranked_.size());
    std::partial_sort(ranked_.begin(), ranked_.begin() + static_cast<std::ptrdiff_t>(kept), ranked_.end());
    const int32_t blurWidth = source_.blurWidth(level_);
    for (size_t r = 0; r < kept; ++r) {
        const auto k = static_cast<size_t>(ranked_[r].second);
        BcBlurryPatternMatch match;
        match.distance = ranked_[r].first;
        match.waveformScore = waveformScores_[k];
        match.derivativeScore = derivativeScores_[k];
        match.rowIndex = rows[k];
        match.blurWidth = blurWidth;
        // The first pass computes no shift, and its two scores stay at -1.
        if (correlation)
            match.shift = shifts_[k];
        out.push_back(match);
    }
    return capacity != 0;
}

std::vector<int32_t> BcBlurryBarcodeStagesDecoder::rankBlurLevels(const BcBlurrySymbologyGeometry& symbology,
                                                                  const KbVector<unsigned char>& resampled,
                                                                  int32_t symbolCount) {
    std::vector<std::pair<int32_t, int32_t>> fits;
    // The level is filled in per iteration; the position is the symbology's probe, such as 6 for
    // EAN-13.
    BcPatternPositionContext context{-1, symbology.levelChoicePosition(), symbolCount};
    for (int32_t level = 0; level < source_.levelCount(); ++level) {
        const auto accessor = source_.createAccessor(symbology.getSymbology(), level);
        if (!accessor)
            continue;
        context.level = level;
        // No neighbour has been matched yet, hence the empty previous rows; only the best row
        // matters, hence a keep of 1. The resampled waveform must already have
        // totalSamples(symbolCount) samples.
        matchPosition(symbology, context, resampled, accessor->candidateRows(context, {}), 1, levelMatches_);
        // While filterByDistance is on, matchRows has already applied its own limit, about 2040
        // for a match distance of 1700, which is tighter than this one.
        if (!levelMatches_.empty() && levelMatches_.front().distance < levelChoiceLimit)
            fits.emplace_back(levelMatches_.front().distance, level);
    }
    std::stable_sort(fits.begin(), fits.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int32_t> levels;
    for (const auto& fit : fits)
        levels.push_back(fit.second);
    return levels;
}

BcBlurryMatchLists BcBlurryBarcodeStagesDecoder::decode(const BcBlurrySymbologyGeometry& symbology,
                                                        int32_t symbolCount,
                                                        const Waveform<unsigned char>& fullWaveform,
                                                        int32_t startEdge, int32_t endEdge, int32_t level,
                                                        BcCodeEnds ends, const Viability& viable) {
    // Overwrites whatever was set on the base class, and the value stays in force for later
    // rankBlurLevels calls.
    filterByDistance = falsePositiveFilter;
    refinedStart_ = -1;
    refinedEnd_ = -1;
    if (symbolCount <= 0 || level < 0)
        return {};

    int32_t start = startEdge;
    int32_t end = endEdge;
    if (ends == BcCodeEnds::refined) {
        const auto matcher = createFineMatcher(symbology, source_);
        matcher->symbolCount = symbolCount;
        // The ends stay at -1 if the edges are empty or reversed, and the check below then gives
        // up.
        start = -1;
        end = -1;
        if (endEdge > startEdge)
            matcher->match(fullWaveform, level, startEdge, endEdge, start, end);
    }
    if (start < 0 || end < 0 || end - start <= minRefinedSpan || end > static_cast<int32_t>(fullWaveform.size()))
        return {};
    // Stored before matching starts, so the ends can be read even when decode returns no lists.
    refinedStart_ = start;
    refinedEnd_ = end;
    // The crop is copied because resampling changes it in place. Ten Code 128 symbols, for
    // example, become (11 * 10 + 4) * 3 = 342 samples.
    KbVector<unsigned char> stage(static_cast<size_t>(end - start));
    std::copy_n(fullWaveform.data() + start, end - start, stage.data());
    resampleByteVector(stage, static_cast<size_t>(symbology.totalSamples(symbolCount)));

    const auto accessor = source_.createAccessor(symbology.getSymbology(), level);
    if (!accessor)
        return {};
    const bool recording = BcBlurryDebugRecorder::isRecording(static_cast<int32_t>(symbology.getSymbology()));
    if (recording)
        BcBlurryDebugRecorder::recordCroppedStage(stage, accessor->table());
    BcBlurryMatchLists lists(static_cast<size_t>(symbolCount));
    BcPatternRowList previousRows;
    int32_t position = symbology.firstPosition();
    for (int32_t i = 0; i < symbolCount; ++i) {
        // The symbology chooses the visiting order, so position need not equal i. Lists are stored
        // by position, while viable receives the number of positions visited.
        if (position < 0 || position >= symbolCount)
            return {};
        const BcPatternPositionContext context{level, position, symbolCount};
        std::vector<BcBlurryPatternMatch>& out = lists[static_cast<size_t>(position)];
        matchPosition(symbology, context, stage, accessor->candidateRows(context, previousRows), -1, out);
        if (recording)
            BcBlurryDebugRecorder::recordPositionMatch(symbology, position, symbolCount, out);
        // One failed position discards the whole decode; partial lists are never returned.
        if (out.empty() || (viable && !viable(lists, static_cast<size_t>(i) + 1)))
            return {};
        // The rows kept here restrict the candidates at the next position, so the positions cannot
        // be matched independently or in another order.
        previousRows.clear();
        for (const BcBlurryPatternMatch& match : out)
            previousRows.push_back(static_cast<uint16_t>(match.rowIndex));
        position = symbology.nextPosition(position);
    }
    return lists;
}
