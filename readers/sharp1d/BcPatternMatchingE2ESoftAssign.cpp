/*
 * Finds the pattern whose edge-to-edge distances lie closest to the measured ones. The constructor
 * turns each pattern into distances and a bar sum, and match() scales the runs to modules, keeps
 * the record with the least squared error and applies the cost limit. For even element counts it
 * then compares the bar widths. The module width is cleared on entry and set only when a pattern
 * is accepted.
 */
#include "readers/sharp1d/BcPatternMatchingE2ESoftAssign.h"

#include <limits>

namespace {

constexpr float kMaxCost = 0.75f;
// Tolerance of the bar test in modules, below and above the pattern's bar modules.
constexpr float kBarModulesBelow = 2.1f;
constexpr float kBarModulesAbove = 1.75f;

} // namespace

BcPatternMatchingE2ESoftAssign::BcPatternMatchingE2ESoftAssign(const std::vector<BcSymbolPattern>& patterns,
                                                               float patternModules)
    : BcIPatternMatchingStrategy(patternModules) {
    records_.reserve(patterns.size());
    for (const BcSymbolPattern& pattern : patterns) {
        EdgeRecord record;
        record.value = pattern.value;
        const std::vector<unsigned char>& e = pattern.elements;
        // Elements 2, 1, 2, 2, 2, 2 give the distances 3, 3, 4, 4, 4 and, from the even positions,
        // 6 bar modules.
        for (std::size_t k = 0; k + 1 < e.size(); ++k)
            record.edgeDistances.push_back(static_cast<unsigned char>(e[k] + e[k + 1]));
        for (std::size_t k = 0; k < e.size(); k += 2)
            record.barModules += e[k];
        records_.push_back(std::move(record));
    }
    if (!records_.empty())
        measured_.resize(records_.front().edgeDistances.size());
}

int BcPatternMatchingE2ESoftAssign::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    setModuleWidth(0.0f);
    if (records_.empty() || records_.front().edgeDistances.empty())
        return -1;
    const std::size_t count = records_.front().edgeDistances.size() + 1;
    if (runIndex + count > waveform.runCount())
        return -1;
    // Seven elements use the first six only: equal numbers of bars and spaces let the ink spread
    // cancel.
    const float width = static_cast<float>(sumOfRunWidths(waveform, runIndex, 2 * (count / 2)));
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const auto pair = static_cast<float>(waveform.run(runIndex + k) + waveform.run(runIndex + k + 1));
        // With 11 modules over 33 samples, a pair of 9 samples measures 3 modules.
        measured_[k] = patternModules() / width * pair;
    }
    const EdgeRecord* best = nullptr;
    float bestCost = std::numeric_limits<float>::infinity();
    for (const EdgeRecord& record : records_) {
        if (record.edgeDistances.size() != count - 1)
            continue;
        float cost = 0.0f;
        for (std::size_t k = 0; k + 1 < count; ++k) {
            const float difference = measured_[k] - static_cast<float>(record.edgeDistances[k]);
            cost += difference * difference;
        }
        // The strict comparison keeps the earlier pattern when costs are equal.
        if (cost < bestCost) {
            bestCost = cost;
            best = &record;
        }
    }
    if (best == nullptr || !(bestCost <= kMaxCost))
        return -1;
    // Distances alone cannot separate 2, 1, 2, 1 from 1, 2, 1, 2, as both give 3, 3, 3. For 6 bar
    // modules in 33 samples of 11 modules, the bars must lie between 11.7 and 23.25 samples.
    if (count % 2 == 0) {
        const float total = static_cast<float>(sumOfRunWidths(waveform, runIndex, count));
        float bars = 0.0f;
        for (std::size_t k = 0; k < count; k += 2)
            bars += static_cast<float>(waveform.run(runIndex + k));
        const float barModules = static_cast<float>(best->barModules);
        if (!((barModules - kBarModulesBelow) * total / patternModules() < bars &&
              bars < (barModules + kBarModulesAbove) * total / patternModules()))
            return -1;
    }
    setModuleWidth(width / patternModules());
    return best->value;
}
