#include "readers/sharp1d/BcSharpSymbologyDetectorDataBarLimited.h"

#include "readers/sharp1d/BcCollectPatternCandidates.h"
#include "readers/sharp1d/BcDataBarCharacters.h"
#include "readers/sharp1d/BcEdgeDistances.h"
#include "readers/sharp1d/BcSymbolPatternOf.h"
#include "symbologies/descriptions/BcSymbologyDescriptionDataBarLimited.h"
#include "symbologies/tables/DataBarLimitedCheckPatterns.h"
#include "symbologies/tables/PatternDigits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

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

// A symbol seen at a slant has modules that narrow steadily from one end to the
// other: a projective map takes the pixels after the left data character's start
// to the modules after it.
struct SymbolScale {
    double modulesPerPixel; // at the left character's start
    double change;          // of the map's denominator per pixel
    double symbolWidth;     // pixels from the left character's start to the right one's end

    double modulesAt(double pixels) const { return modulesPerPixel * pixels / (1 + change * pixels); }
    double moduleWidthAt(double pixels) const {
        const double d = 1 + change * pixels;
        return d * d / modulesPerPixel;
    }
};

// Pixels of a boundary off its place in the symbol, as much as a clean scanline shows.
constexpr double kBoundaryTolerance = 2.0;
// How much wider the modules at one end may be than those at the other: a code seen
// this obliquely is not read.
constexpr double kMostSlant = 2.0;
// Sixteenths of a module: the measures of the characters in modules.
constexpr double kModuleSteps = 16.0;

// The widths of the three characters from the left data character's start to the
// right one's end.
struct CharacterWidths {
    double left;
    double check;
    double right;
};

CharacterWidths characterWidthsAround(const BcBinarizedWaveform& waveform, int64_t check) {
    const auto run = static_cast<std::size_t>(check);
    return {static_cast<double>(waveform.sumOfRuns(run - 14, run)), static_cast<double>(waveform.sumOfRuns(run, run + 14)),
            static_cast<double>(waveform.sumOfRuns(run + 14, run + 28))};
}

// The scale of a symbol whose characters are so wide, when they are the data, check
// and data characters of one code.
std::optional<SymbolScale> symbolScale(const CharacterWidths& widths) {
    // Modules narrow or widen steadily along a symbol: the check character's lie
    // between the data characters', each boundary up to the tolerance off. This
    // refuses most runs that are no symbol before the fit.
    const double checkLow = (widths.check - 2 * kBoundaryTolerance) / kCheckModules;
    const double checkHigh = (widths.check + 2 * kBoundaryTolerance) / kCheckModules;
    const double dataLow = std::min(widths.left - kBoundaryTolerance, widths.right - 2 * kBoundaryTolerance) / kDataModules;
    const double dataHigh = std::max(widths.left + kBoundaryTolerance, widths.right + 2 * kBoundaryTolerance) / kDataModules;
    if (checkHigh < dataLow || checkLow > dataHigh)
        return std::nullopt;
    const double left = widths.left;
    const double middle = left + widths.check;
    const double whole = middle + widths.right;
    const std::array<double, 3> pixels = {left, middle, whole};
    constexpr std::array<double, 3> modules = {kDataModules, kDataModules + kCheckModules,
                                               2 * kDataModules + kCheckModules};
    // The least-squares fit of a * t - c * t * u = u, which the map holds at every
    // boundary: linear in a and c.
    double pp = 0, pq = 0, qq = 0, pu = 0, qu = 0;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const double p = pixels[k];
        const double q = -pixels[k] * modules[k];
        pp += p * p;
        pq += p * q;
        qq += q * q;
        pu += p * modules[k];
        qu += q * modules[k];
    }
    const double determinant = pp * qq - pq * pq;
    if (!(std::fabs(determinant) > 0))
        return std::nullopt;
    const SymbolScale scale{(pu * qq - qu * pq) / determinant, (pp * qu - pq * pu) / determinant, whole};
    if (!(scale.modulesPerPixel > 0) || 1 + scale.change * whole <= 0)
        return std::nullopt;
    const double slant = scale.moduleWidthAt(whole) / scale.moduleWidthAt(0);
    if (slant > kMostSlant || slant < 1 / kMostSlant)
        return std::nullopt;
    for (std::size_t k = 0; k < pixels.size(); ++k)
        if (std::fabs(scale.modulesAt(pixels[k]) - modules[k]) * scale.moduleWidthAt(pixels[k]) >= kBoundaryTolerance)
            return std::nullopt;
    return scale;
}

// `count` runs from `first`, which starts `offset` pixels after the left character's
// start, measured in steps of a module of the scale.
BcBinarizedWaveform runsInModules(const BcBinarizedWaveform& waveform, int64_t first, int64_t count, double offset,
                                  const SymbolScale& scale) {
    BcBinarizedWaveform runs;
    double start = scale.modulesAt(offset);
    for (int64_t k = 0; k < count; ++k) {
        offset += waveform.run(static_cast<std::size_t>(first + k));
        const double end = scale.modulesAt(offset);
        runs.appendRun(static_cast<uint16_t>(std::max(1.0, std::round((end - start) * kModuleSteps))), k % 2 == 0);
        start = end;
    }
    return runs;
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
    if (i >= end)
        return -1;
    // The three widths slide two runs at a time.
    CharacterWidths widths = characterWidthsAround(waveform, i);
    for (;;) {
        if (symbolScale(widths))
            return i;
        if (i + 2 >= end)
            return -1;
        const auto step = [&waveform](double& width, int64_t first, int64_t next) {
            width += waveform.run(static_cast<std::size_t>(next)) + waveform.run(static_cast<std::size_t>(next + 1)) -
                     waveform.run(static_cast<std::size_t>(first)) - waveform.run(static_cast<std::size_t>(first + 1));
        };
        step(widths.left, i - 14, i);
        step(widths.check, i, i + 14);
        step(widths.right, i + 14, i + 28);
        i += 2;
    }
}

int32_t BcSharpSymbologyDetectorDataBarLimited::decodeCheckCharacter(const BcBinarizedWaveform& modules) const {
    std::array<int, 2 * kCharacterPairs> counts{};
    if (!moduleCounts(modules, kCheckModules, counts))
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

bool BcSharpSymbologyDetectorDataBarLimited::readLimitedPair(const BcBinarizedWaveform& left,
                                                             const BcBinarizedWaveform& right, BcDataBarPair& pair) const {
    if (!decodeLimitedCharacter(left, true, pair) || !decodeLimitedCharacter(right, false, pair))
        return false;
    int weighted = 0;
    for (std::size_t k = 0; k < kLeftWeights.size(); ++k)
        weighted += pair.leftWidths[k] * kLeftWeights[k] + pair.rightWidths[k] * kRightWeights[k];
    return weighted % kCheckModulus == pair.finderValue;
}

bool BcSharpSymbologyDetectorDataBarLimited::detect(const BcBinarizedWaveform& waveform, int64_t) {
    result_ = BcSharpDetectionResult{};
    const auto runCount = static_cast<int64_t>(waveform.runCount());
    const int64_t elements = characterElements_;
    for (int64_t b = findCheckCharacter(waveform, 0); b >= 0; b = findCheckCharacter(waveform, b + 1)) {
        const SymbolScale scale = *symbolScale(characterWidthsAround(waveform, b));
        const auto run = static_cast<std::size_t>(b);
        // The guards: a bar of one module before the left character with
        // something light before it, and a space and a bar of one module after
        // the right character followed by a quiet zone.
        const auto modulesOf = [&](int64_t r, double moduleWidth) {
            return r < runCount ? waveform.run(static_cast<std::size_t>(r)) / moduleWidth : 0.0;
        };
        const double leftModule = scale.moduleWidthAt(0);
        const double rightModule = scale.moduleWidthAt(scale.symbolWidth);
        if (std::fabs(modulesOf(b - 15, leftModule) - 1) > 0.5 || std::fabs(modulesOf(b + 28, rightModule) - 1) > 0.5 ||
            modulesOf(b - 16, leftModule) < 0.5 || modulesOf(b + 29, rightModule) < 0.5 ||
            modulesOf(b + 30, rightModule) < 4.5)
            return true;
        const double leftStart = waveform.sumOfFirstRuns(run - elements);
        const auto modulesFrom = [&](int64_t first) {
            const double offset = waveform.sumOfFirstRuns(static_cast<std::size_t>(first)) - leftStart;
            return runsInModules(waveform, first, elements, offset, scale);
        };
        const int32_t check = decodeCheckCharacter(modulesFrom(b));
        if (check < 0)
            continue;
        BcDataBarPair pair;
        pair.finderValue = check;
        if (!readLimitedPair(modulesFrom(b - elements), modulesFrom(b + elements), pair))
            continue;
        pair.finderRunIsWhite = waveform.isWhite(run);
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
