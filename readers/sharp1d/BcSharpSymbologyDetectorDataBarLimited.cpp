#include "readers/sharp1d/BcSharpSymbologyDetectorDataBarLimited.h"

#include "readers/sharp1d/BcCollectPatternCandidates.h"
#include "readers/sharp1d/BcDataBarCharacters.h"
#include "readers/sharp1d/BcEdgeDistances.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorDataBar14.h"
#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "symbologies/descriptions/BcSymbologyDescriptionDataBarLimited.h"
#include "symbologies/tables/DataBarLimitedCheckPatterns.h"
#include "symbologies/tables/PatternDigits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace {

constexpr int kCheckModules = 18;
constexpr int kDataModules = 26;
constexpr int kCharacterPairs = 7;
constexpr int64_t kDataValueBase = 2013571;
constexpr int kCheckModulus = 89;

// Checksum weights of the data characters' elements, left and right.
constexpr std::array<int, 14> kLeftWeights = {1, 3, 9, 27, 81, 65, 17, 51, 64, 14, 42, 37, 22, 66};
constexpr std::array<int, 14> kRightWeights = {20, 60, 2, 6, 18, 54, 73, 41, 34, 13, 39, 28, 84, 74};

// The groups of data characters by their odd-element module sum.
struct CharacterGroup {
    int oddSum;
    int oddWidest;
    int evenTotal;
    int groupSum;
};

constexpr std::array<CharacterGroup, 7> kGroups = {{
    {17, 6, 28, 0},
    {13, 5, 728, 183064},
    {9, 3, 6454, 820064},
    {15, 5, 203, 1000776},
    {11, 4, 2408, 1491021},
    {19, 8, 1, 1979845},
    {7, 1, 16632, 1996939},
}};

// Module counts of the elements of `widths` spanning `modules`; false when
// their edges cannot be measured.
bool moduleCounts(const BcBinarizedWaveform& widths, int modules, std::array<int, 2 * kCharacterPairs>& counts) {
    std::vector<int> distances;
    if (!edgeDistancesInModules(widths, 0, widths.runCount(), distances, 0, static_cast<float>(modules)))
        return false;
    widthsFromEdgeDistancesOddNarrowest(distances, counts.data(), modules, kCharacterPairs);
    return true;
}

} // namespace

BcSharpSymbologyDetectorDataBarLimited::BcSharpSymbologyDetectorDataBarLimited()
    : BcISharpSymbologyDetector(BcSymbology::databarLimited) {
    setDescription(std::make_unique<BcSymbologyDescriptionDataBarLimited>());
    for (std::size_t value = 0; value < dataBarLimitedCheckPatterns.size(); ++value)
        checkPatterns_.push_back(
            symbolPatternOf(static_cast<int32_t>(value), patternWidths<14>(dataBarLimitedCheckPatterns[value])));
}

void BcSharpSymbologyDetectorDataBarLimited::collectCandidates(const BcBinarizedWaveform& waveform, BcScanlineSearchTables&,
                                                               std::vector<BcPatternCandidate>& starts,
                                                               std::vector<BcPatternCandidate>& ends) {
    collectWholeScanlineCandidates(waveform, starts, ends);
}

int64_t BcSharpSymbologyDetectorDataBarLimited::findCheckCharacter(const BcBinarizedWaveform& waveform,
                                                                   int64_t from) const {
    const int64_t elements = characterElements_;
    const int64_t end = static_cast<int64_t>(waveform.runCount()) - elements - description_->elementsPerSymbol() - 2;
    // The left guard and the left data character come first.
    int64_t i = std::max<int64_t>(from, 16);
    if (end <= 16)
        return -1;
    if (!waveform.isWhite(static_cast<std::size_t>(i)))
        ++i;
    for (; i < end; i += 2) {
        const auto run = static_cast<std::size_t>(i);
        const float check = static_cast<float>(waveform.sumOfRuns(run, run + 14));
        const float left = static_cast<float>(waveform.sumOfRuns(run - 14, run));
        const float right = static_cast<float>(waveform.sumOfRuns(run + 14, run + 28));
        const float data = check / kCheckModules * kDataModules;
        if (data - 2 < left && left < data + 2 && data - 2 < right && right < data + 2)
            return i;
    }
    return -1;
}

int32_t BcSharpSymbologyDetectorDataBarLimited::decodeCheckCharacter(const BcBinarizedWaveform& waveform,
                                                                     int64_t run) const {
    std::array<int, 2 * kCharacterPairs> counts{};
    if (!moduleCounts(dataBarRunsOf(waveform, run, characterElements_, true), kCheckModules, counts))
        return -1;
    for (const BcSymbolPattern& pattern : checkPatterns_)
        if (std::equal(counts.begin(), counts.end(), pattern.elements.begin(), pattern.elements.end()))
            return pattern.value;
    return -1;
}

bool BcSharpSymbologyDetectorDataBarLimited::decodeLimitedCharacter(const BcBinarizedWaveform& widths, bool first,
                                                                    BcDataBarPair& pair) const {
    std::array<int, 2 * kCharacterPairs> counts{};
    if (!moduleCounts(widths, kDataModules, counts))
        return false;
    std::vector<int> odd;
    std::vector<int> even;
    for (std::size_t k = 0; k < counts.size(); ++k)
        (k % 2 == 0 ? odd : even).push_back(counts[k]);
    const int oddSum = std::accumulate(odd.begin(), odd.end(), 0);
    const auto group = std::find_if(kGroups.begin(), kGroups.end(), [oddSum](const CharacterGroup& g) { return g.oddSum == oddSum; });
    if (group == kGroups.end())
        return false;
    const int value = dataBarValueOfWidths(odd, group->oddWidest, true) * group->evenTotal +
                      dataBarValueOfWidths(even, 9 - group->oddWidest, false) + group->groupSum;
    (first ? pair.leftValue : pair.rightValue) = value;
    (first ? pair.leftWidths : pair.rightWidths) = std::vector<int32_t>(counts.begin(), counts.end());
    return true;
}

bool BcSharpSymbologyDetectorDataBarLimited::readLimitedPair(const BcBinarizedWaveform& waveform, int64_t run,
                                                             BcDataBarPair& pair) const {
    const int64_t elements = characterElements_;
    if (run - elements < 0 || run + 2 * elements >= static_cast<int64_t>(waveform.runCount()))
        return false;
    if (!decodeLimitedCharacter(dataBarRunsOf(waveform, run - elements, elements, true), true, pair) ||
        !decodeLimitedCharacter(dataBarRunsOf(waveform, run + elements, elements, true), false, pair))
        return false;
    int weighted = 0;
    for (std::size_t k = 0; k < kLeftWeights.size(); ++k)
        weighted += pair.leftWidths[k] * kLeftWeights[k] + pair.rightWidths[k] * kRightWeights[k];
    if (weighted % kCheckModulus != pair.finderValue)
        return false;
    pair.finderRunIsWhite = waveform.isWhite(static_cast<std::size_t>(run));
    return true;
}

bool BcSharpSymbologyDetectorDataBarLimited::detect(const BcBinarizedWaveform& waveform, int64_t) {
    result_ = BcSharpDetectionResult{};
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    for (int64_t b = findCheckCharacter(waveform, 0); b >= 0; b = findCheckCharacter(waveform, b + 1)) {
        const auto run = static_cast<std::size_t>(b);
        const float module = static_cast<float>(waveform.sumOfRuns(run, run + 14)) / kCheckModules;
        // The guards: a bar of one module before the left character with
        // something light before it, and a space and a bar of one module after
        // the right character followed by a quiet zone.
        const auto modulesOf = [&](int64_t r) {
            return r < runCount ? static_cast<float>(waveform.run(static_cast<std::size_t>(r))) / module : 0.0f;
        };
        if (std::fabs(modulesOf(b - 15) - 1) > 0.5f || std::fabs(modulesOf(b + 28) - 1) > 0.5f ||
            modulesOf(b - 16) < 0.5f || modulesOf(b + 29) < 0.5f || modulesOf(b + 30) < 4.5f)
            return true;
        const int32_t check = decodeCheckCharacter(waveform, b);
        if (check < 0)
            continue;
        BcDataBarPair pair;
        pair.finderValue = check;
        if (!readLimitedPair(waveform, b, pair))
            continue;
        const int64_t value = pair.leftValue * kDataValueBase + pair.rightValue;
        result_.pairs.push_back(pair);
        result_.values.push_back(static_cast<int32_t>(value));
        result_.pairValues.push_back(value);
        result_.startRun = static_cast<int32_t>(b - 15);
        result_.endRun = static_cast<int32_t>(b + 30);
        return true;
    }
    return true;
}
