/*
 * Walks a scanline for finder patterns and turns each one that matches into a pair of character
 * values with its pixel span. detect takes finder positions from findFinder one after another,
 * matches the five runs against the twelve patterns and hands the position to readPair. That cuts
 * out the eight runs on either side and has decodeCharacter turn their module counts into values.
 * The first character must decode for the pair to be kept, while the second may fail.
 */
#include "readers/sharp1d/BcSharpSymbologyDetectorDataBarExpanded.h"

#include "readers/sharp1d/BcDataBarCharacters.h"
#include "readers/sharp1d/BcEdgeDistances.h"
#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "symbologies/descriptions/BcSymbologyDescriptionDataBarExpanded.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// Value 2f is finder f as printed in a forward pair, 2f + 1 the same finder mirrored.
constexpr std::array<std::array<uint8_t, 5>, 12> kFinderPatterns = {{
    {1, 8, 4, 1, 1},
    {1, 1, 4, 8, 1},
    {3, 6, 4, 1, 1},
    {1, 1, 4, 6, 3},
    {3, 4, 6, 1, 1},
    {1, 1, 6, 4, 3},
    {3, 2, 8, 1, 1},
    {1, 1, 8, 2, 3},
    {2, 6, 5, 1, 1},
    {1, 1, 5, 6, 2},
    {2, 2, 9, 1, 1},
    {1, 1, 9, 2, 2},
}};

constexpr int kCharacterModules = 17;
constexpr int kCharacterPairs = 4;
constexpr int64_t kCharacterElements = 2 * kCharacterPairs;

} // namespace

BcSharpSymbologyDetectorDataBarExpanded::BcSharpSymbologyDetectorDataBarExpanded() {
    setSymbology(BcSymbology::databarExpanded);
    setDescription(std::make_unique<BcSymbologyDescriptionDataBarExpanded>());
    // The finder list is replaced before setUpFinderMatcher, because the matcher is built over it.
    // A pattern's index becomes the value that match returns.
    finderPatterns_.clear();
    for (std::size_t value = 0; value < kFinderPatterns.size(); ++value)
        finderPatterns_.push_back(symbolPatternOf(static_cast<int32_t>(value), kFinderPatterns[value]));
    setUpFinderMatcher();
}

int64_t BcSharpSymbologyDetectorDataBarExpanded::findFinder(const BcBinarizedWaveform& waveform, int64_t from,
                                                            bool& reversed) const {
    // Leaves at least two runs after the finder's five: with 20 runs the last start tried is 13.
    // With six runs or fewer the loop never starts.
    const int64_t limit = static_cast<int64_t>(waveform.runCount()) - finderElements_ - 1;
    for (int64_t i = std::max<int64_t>(from, 0); i < limit; ++i) {
        const auto run = static_cast<std::size_t>(i);
        // The forward test comes first, so a run that passes both tests is reported as not
        // reversed.
        if (passesForwardFinderRatio(waveform, run)) {
            reversed = false;
            return i;
        }
        if (passesReversedFinderRatio(waveform, run)) {
            reversed = true;
            return i;
        }
    }
    return -1;
}

// Returns true even when no pair was read, so the outcome lies in result_.pairs. The search
// resumes one run after each finder, whether or not it gave a pair.
bool BcSharpSymbologyDetectorDataBarExpanded::detect(const BcBinarizedWaveform& waveform, int64_t) {
    result_ = BcSharpDetectionResult{};
    const auto last = waveform.runCount() - 1;
    std::vector<BcDataBarPair> pairs;
    bool reversed = false;
    for (int64_t f = findFinder(waveform, 0, reversed); f >= 0; f = findFinder(waveform, f + 1, reversed)) {
        const auto run = static_cast<std::size_t>(f);
        // A finder's colours tell a forward pair from a mirrored one.
        const bool forward = reversed != waveform.isWhite(run);
        // Brings the finder into the pair's reading order: runs f to f + 4 upwards when forward, f
        // + 4 down to f when mirrored.
        const BcBinarizedWaveform finder = dataBarRunsOf(waveform, forward ? f : f + finderElements_ - 1, finderElements_, forward);
        const int value = symbolMatcher_->match(finder, 0);
        if (value < 0)
            continue;
        BcDataBarPair pair = newPair(value, symbolMatcher_->moduleWidth(), forward);
        if (!readPair(waveform, f, forward, pair))
            continue;
        // The span covers eight runs before the finder to eight after it, cut at the scanline's
        // ends. For f = 10 it goes from the start of run 2 to the end of run 22. Without a second
        // character it stops at the finder's edge on that side.
        pair.startPixel = f < 8 ? 0 : waveform.sumOfFirstRuns(std::min(run - 8, last));
        pair.endPixel = waveform.sumOfFirstRuns(std::min(run + 13, last));
        if (!pair.hasRight) {
            if (forward)
                pair.endPixel = waveform.sumOfFirstRuns(std::min(run + 5, last));
            else
                pair.startPixel = waveform.sumOfFirstRuns(std::min(run, last));
        }
        pairs.push_back(pair);
    }
    result_.pairs = std::move(pairs);
    return true;
}

bool BcSharpSymbologyDetectorDataBarExpanded::readPair(const BcBinarizedWaveform& waveform, int64_t finderRun,
                                                       bool forward, BcDataBarPair& pair) {
    const int64_t a = finderRun;
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    pair.finderRunIsWhite = waveform.isWhite(static_cast<std::size_t>(a));
    // The finder holds runs a to a + 4, so its neighbours are a - 8 to a - 1 and a + 5 to a + 12.
    // Both are read from their outer end towards the finder, which is why a mirrored pair starts
    // at a + 12 and goes down.
    const int64_t first = forward ? a - 8 : a + 12;
    const int64_t following = forward ? first + kCharacterElements : first - kCharacterElements;
    if (first < 0 || first >= runCount || following < 0 || following >= runCount)
        return false;
    if (!decodeCharacter(dataBarRunsOf(waveform, first, kCharacterElements, forward), true, pair))
        return false;
    const int64_t second = forward ? a + 12 : a - 8;
    const bool readable = forward ? second >= kCharacterElements && second < runCount : second >= 0;
    pair.hasRight = readable && decodeCharacter(dataBarRunsOf(waveform, second, kCharacterElements, !forward), false, pair);
    return true;
}

bool BcSharpSymbologyDetectorDataBarExpanded::decodeCharacter(const BcBinarizedWaveform& widths, bool first,
                                                              BcDataBarPair& pair) {
    static constexpr std::array<int, 5> kOddWidest = {7, 5, 4, 3, 1};
    static constexpr std::array<int, 5> kEvenTotal = {4, 20, 52, 104, 204};
    static constexpr std::array<int, 5> kGroupSum = {0, 348, 1388, 2948, 3988};
    std::vector<int> distances;
    if (!edgeDistancesInModules(widths, 0, widths.runCount(), distances, 0, static_cast<float>(kCharacterModules)))
        return false;
    std::array<int, kCharacterElements> counts{};
    widthsFromEdgeDistancesEvenNarrowest(distances, counts.data(), kCharacterModules, kCharacterPairs);
    std::vector<int> odd;
    std::vector<int> even;
    for (std::size_t k = 0; k < counts.size(); ++k)
        (k % 2 == 0 ? odd : even).push_back(counts[k]);
    const int oddSum = std::accumulate(odd.begin(), odd.end(), 0);
    if (oddSum % 2 != 0 || oddSum < 4 || oddSum > 12 || odd.front() > 4)
        return false;
    // Odd sums 12, 10, 8, 6 and 4 give groups 0 to 4. A sum of 8 gives group 2: odd elements up to
    // 4 modules, even ones up to 5, and 52 even values for each odd one, with values counted from
    // 1388.
    const auto g = static_cast<std::size_t>((13 - oddSum) / 2);
    const int oddWidest = kOddWidest[g];
    const int value = dataBarValueOfWidths(odd, oddWidest, false) * kEvenTotal[g] +
                      dataBarValueOfWidths(even, 9 - oddWidest, true) + kGroupSum[g];
    (first ? pair.leftValue : pair.rightValue) = value;
    (first ? pair.leftWidths : pair.rightWidths) = std::vector<int32_t>(counts.begin(), counts.end());
    return true;
}
