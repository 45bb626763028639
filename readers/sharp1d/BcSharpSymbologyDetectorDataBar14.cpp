/*
 * Finds GS1 DataBar-14 pairs by walking the scanline run by run. A cheap width ratio picks out
 * possible finders in either direction, the finder matcher confirms the pattern and measures the
 * module width, and readPair decodes the eight-run characters on both sides with that width. A
 * pair is added when both characters decode, and the walk then goes on, so one scanline can give
 * several pairs.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorDataBar14.h"

#include "readers/sharp1d/BcCollectPatternCandidates.h"
#include "readers/sharp1d/BcDataBarCharacters.h"
#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"
#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "symbologies/descriptions/BcSymbologyDescriptionDataBar14.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace {

// The row index is the finder value. The five widths of a row add up to 15 modules, and the second
// and third make up 10 to 12 of them, which the ratio test relies on.
constexpr std::array<std::array<uint8_t, 5>, 9> kFinderPatterns = {{
    {3, 8, 2, 1, 1},
    {3, 5, 5, 1, 1},
    {3, 3, 7, 1, 1},
    {3, 1, 9, 1, 1},
    {2, 7, 4, 1, 1},
    {2, 5, 6, 1, 1},
    {2, 3, 8, 1, 1},
    {1, 5, 7, 1, 1},
    {1, 3, 9, 1, 1},
}};

// The share of the finder's two wide elements in its last four: 9.5 / 12 to 12.5 / 14.
constexpr float kFinderRatioLow = 0.7916667f;
constexpr float kFinderRatioHigh = 0.89285713f;
constexpr float kFinderModules = 15.0f;
constexpr int32_t kCharacterElements = 8;
// One more than the largest inside character value, 1516 + 80 = 1596.
constexpr int32_t kPairValueBase = 1597;

bool inFinderRange(float ratio) { return ratio >= kFinderRatioLow && ratio <= kFinderRatioHigh; }

// Odd and even module counts of a DataBar-14 character, rounded from its widths in modules.
struct RoundedCounts {
    std::vector<int> odd;
    std::vector<int> even;
    std::vector<float> oddMeasured;
    std::vector<float> evenMeasured;
};

RoundedCounts roundCounts(const BcBinarizedWaveform& widths, int modules) {
    const float elementWidth = static_cast<float>(widths.sumOfRuns(0, widths.runCount())) / static_cast<float>(modules);
    RoundedCounts counts;
    for (std::size_t k = 0; k < widths.runCount(); ++k) {
        const float v = static_cast<float>(widths.run(k)) / elementWidth;
        // Rounds to the nearest module within 1 to 8: with 32 pixels for 16 modules, a run of 5 is
        // 2.5 modules and becomes 3. Rounded counts need not add up to the module total, so the
        // measured widths are kept for the adjustment.
        const int count = std::clamp(static_cast<int>(v + 0.5f), 1, 8);
        (k % 2 == 0 ? counts.odd : counts.even).push_back(count);
        (k % 2 == 0 ? counts.oddMeasured : counts.evenMeasured).push_back(v);
    }
    return counts;
}

std::vector<int32_t> interleave(const std::vector<int>& odd, const std::vector<int>& even) {
    std::vector<int32_t> widths;
    for (std::size_t k = 0; k < odd.size(); ++k) {
        widths.push_back(odd[k]);
        if (k < even.size())
            widths.push_back(even[k]);
    }
    return widths;
}

} // namespace

BcSharpSymbologyDetectorDataBar14::BcSharpSymbologyDetectorDataBar14() : BcISharpSymbologyDetector(BcSymbology::databar) {
    setDescription(std::make_unique<BcSymbologyDescriptionDataBar14>());
    for (std::size_t value = 0; value < kFinderPatterns.size(); ++value)
        finderPatterns_.push_back(symbolPatternOf(static_cast<int32_t>(value), kFinderPatterns[value]));
    setUpFinderMatcher();
}

void BcSharpSymbologyDetectorDataBar14::setUpFinderMatcher() {
    // Cleared first so that a repeated call does not pile up classes; 1 to 9 cover the finder's
    // widest element.
    widthClasses_.clear();
    for (int k = 1; k <= 9; ++k) {
        const auto nominal = static_cast<float>(k);
        addWidthClass({nominal, nominal - 0.5f, nominal + 0.5f});
    }
    symbolMatcher_ = std::make_shared<BcPatternMatchingClassifyAndAssign>(finderPatterns_, widthClasses_, kFinderModules);
}

// Compares elements 2 and 3 with elements 2 to 5, which needs no module width: 3, 8, 2, 1, 1 gives
// 10 / 12 = 0.83.
bool BcSharpSymbologyDetectorDataBar14::passesForwardFinderRatio(const BcBinarizedWaveform& waveform, std::size_t i) {
    const auto wide = static_cast<float>(waveform.sumOfRuns(i + 1, i + 3));
    return inFinderRange(wide / static_cast<float>(waveform.sumOfRuns(i + 1, i + 5)));
}

// The mirrored finder has its wide elements at runs i + 2 and i + 3, and its outer element at i +
// 4 is left out: 1, 1, 2, 8, 3 gives 10 / 12 again.
bool BcSharpSymbologyDetectorDataBar14::passesReversedFinderRatio(const BcBinarizedWaveform& waveform, std::size_t i) {
    const auto wide = static_cast<float>(waveform.sumOfRuns(i + 2, i + 4));
    return inFinderRange(wide / static_cast<float>(waveform.sumOfRuns(i, i + 4)));
}

// Copies count runs from first, going down when upwards is false, which puts a mirrored part into
// pattern order. Colours in the copy start from white, whatever they were in the scanline.
BcBinarizedWaveform dataBarRunsOf(const BcBinarizedWaveform& waveform, int64_t first, int64_t count, bool upwards) {
    // Sized once: the runs alternate from white, so none merges, and a run appended at a
    // time regrew the buffer several times for every finder and character tried.
    BcBinarizedWaveform runs(static_cast<std::size_t>(std::max<int64_t>(count, 0)));
    for (int64_t k = 0; k < count; ++k) {
        const int64_t run = upwards ? first + k : first - k;
        runs.setRun(static_cast<std::size_t>(k), waveform.run(static_cast<std::size_t>(run)));
    }
    return runs;
}

BcDataBarPair BcSharpSymbologyDetectorDataBar14::newPair(int32_t finderValue, float moduleWidth, bool forward) {
    BcDataBarPair pair;
    pair.finderValue = finderValue;
    pair.moduleWidth = moduleWidth;
    pair.forward = forward;
    return pair;
}

void BcSharpSymbologyDetectorDataBar14::collectCandidates(const BcBinarizedWaveform& waveform, BcScanlineSearchTables&,
                                                          std::vector<BcPatternCandidate>& starts,
                                                          std::vector<BcPatternCandidate>& ends) {
    collectWholeScanlineCandidates(waveform, starts, ends);
}

// Scans from run 0 and ignores the start index. Returns true even when no pair was read; result_
// tells the difference.
bool BcSharpSymbologyDetectorDataBar14::detect(const BcBinarizedWaveform& waveform, int64_t) {
    result_ = BcSharpDetectionResult{};
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    const int64_t limit = runCount - (finderElements_ + 1);
    for (int64_t i = 0; i < limit; ++i) {
        const auto run = static_cast<std::size_t>(i);
        const bool forward = passesForwardFinderRatio(waveform, run);
        if (!forward && !passesReversedFinderRatio(waveform, run))
            continue;
        // A reversed finder is copied from its last run down, so one set of patterns serves both
        // directions.
        const BcBinarizedWaveform finder =
            dataBarRunsOf(waveform, forward ? i : i + finderElements_ - 1, finderElements_, forward);
        const int value = symbolMatcher_->match(finder, 0);
        if (value < 0)
            continue;
        BcDataBarPair pair = newPair(value, symbolMatcher_->moduleWidth(), forward);
        if (!readPair(waveform, i, forward, pair))
            continue;
        const auto last = static_cast<std::size_t>(runCount - 1);
        // The range is a little wider than the pair's own runs. readPair requires i >= 8, so the
        // zero covers i = 8, where run - 9 would wrap around.
        pair.startPixel = i < 9 ? 0 : waveform.sumOfFirstRuns(std::min(run - 9, last));
        pair.endPixel = waveform.sumOfFirstRuns(std::min(run + 14, last));
        addPair(pair);
    }
    return true;
}

bool BcSharpSymbologyDetectorDataBar14::readPair(const BcBinarizedWaveform& waveform, int64_t finderRun, bool forward,
                                                 BcDataBarPair& pair) {
    const int64_t a = finderRun;
    // The pair covers 21 runs, from a - 8 to a + 12: 8 before the finder, its 5, and 8 after.
    if (a - 8 < 0 || a + 12 >= static_cast<int64_t>(waveform.runCount()))
        return false;
    const BcBinarizedWaveform before = dataBarRunsOf(waveform, a - 8, kCharacterElements, true);
    // Taken downwards from a + 12 to a + 5, so that both characters are read from their far end
    // towards the finder.
    const BcBinarizedWaveform after = dataBarRunsOf(waveform, a + 12, kCharacterElements, false);
    const BcBinarizedWaveform& outside = forward ? before : after;
    const BcBinarizedWaveform& inside = forward ? after : before;
    // With a module of 2 pixels the 16-module character should be 32 pixels wide, give or take
    // characterWidthTolerance_ modules.
    const auto fitsModules = [&](const BcBinarizedWaveform& character, float modules) {
        const auto width = static_cast<float>(character.sumOfRuns(0, character.runCount()));
        return std::fabs(modules * pair.moduleWidth - width) <= characterWidthTolerance_ * pair.moduleWidth;
    };
    if (!fitsModules(outside, 16.0f) || !decodeCharacter(outside, true, pair))
        return false;
    if (!fitsModules(inside, 15.0f) || !decodeCharacter(inside, false, pair))
        return false;
    // Asked of the scanline, since the copies do not keep the colour.
    pair.finderRunIsWhite = waveform.isWhite(static_cast<std::size_t>(a));
    return true;
}

bool BcSharpSymbologyDetectorDataBar14::decodeCharacter(const BcBinarizedWaveform& widths, bool outside,
                                                        BcDataBarPair& pair) {
    const int modules = outside ? 16 : 15;
    RoundedCounts counts = roundCounts(widths, modules);
    if (!adjustOddEvenCounts(outside, modules, counts.odd, counts.even, counts.oddMeasured, counts.evenMeasured))
        return false;
    const int oddSum = std::accumulate(counts.odd.begin(), counts.odd.end(), 0);
    const int evenSum = std::accumulate(counts.even.begin(), counts.even.end(), 0);
    if (outside) {
        static constexpr std::array<int, 5> kOddWidest = {8, 6, 4, 3, 1};
        static constexpr std::array<int, 5> kEvenTotal = {1, 10, 34, 70, 126};
        static constexpr std::array<int, 5> kGroupSum = {0, 161, 961, 2015, 2715};
        // Keeps g within 0 to 4: a sum of 12 gives 0 and 4 gives 4, while the limits 13 and 3
        // truncate to the same ends.
        if (oddSum < 3 || oddSum > 13)
            return false;
        const auto g = static_cast<std::size_t>((12 - oddSum) / 2);
        const int oddWidest = kOddWidest[g];
        // The odd part counts in steps of the group's even total: an odd sum of 8 gives g = 2, so
        // odd value 3 and even value 5 make 3 * 34 + 5 + 961 = 1068.
        pair.leftValue = dataBarValueOfWidths(counts.odd, oddWidest, true) * kEvenTotal[g] +
                         dataBarValueOfWidths(counts.even, 9 - oddWidest, false) + kGroupSum[g];
        pair.leftWidths = interleave(counts.odd, counts.even);
        return true;
    }
    static constexpr std::array<int, 4> kOddWidest = {2, 4, 6, 8};
    static constexpr std::array<int, 4> kOddTotal = {4, 20, 48, 81};
    static constexpr std::array<int, 4> kGroupSum = {0, 336, 1036, 1516};
    // Keeps g within 0 to 3: a sum of 10 or 11 gives 0, and 4 or 3 gives 3.
    if (evenSum < 3 || evenSum > 11)
        return false;
    const auto g = static_cast<std::size_t>((10 - evenSum) / 2);
    const int oddWidest = kOddWidest[g];
    // The roles swap for the inside character: an even sum of 6 gives g = 2, so odd value 7 and
    // even value 1 make 7 + 1 * 48 + 1036 = 1091.
    pair.rightValue = dataBarValueOfWidths(counts.odd, oddWidest, false) +
                      dataBarValueOfWidths(counts.even, 9 - oddWidest, true) * kOddTotal[g] + kGroupSum[g];
    pair.rightWidths = interleave(counts.odd, counts.even);
    return true;
}

void BcSharpSymbologyDetectorDataBar14::addPair(const BcDataBarPair& pair) {
    // The three lists grow together, so one index names the same pair in each.
    result_.pairs.push_back(pair);
    // Left 2 and right 5 make 2 * 1597 + 5 = 3199. The largest pair, 2840 and 1596, gives 4537076,
    // which still fits the 32-bit values.
    const int64_t value = int64_t{pair.leftValue} * kPairValueBase + pair.rightValue;
    result_.values.push_back(static_cast<int32_t>(value));
    result_.pairValues.push_back(value);
}
