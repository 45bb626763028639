/*
 * Compares a window with each pattern by how far the edges drift apart when both are laid out from
 * the same start. match() scales the corrected runs to modules, drops patterns beyond either
 * tolerance, and tracks the two lowest costs so that a close runner-up can veto the result.
 */
#include "readers/sharp1d/BcPatternMatchingSoftAssign.h"

#include <cmath>

BcPatternMatchingSoftAssign::BcPatternMatchingSoftAssign(const std::vector<BcSymbolPattern>& patterns,
                                                         float patternModules, float elementTolerance,
                                                         float totalTolerance)
    : BcIPatternMatchingStrategy(patternModules), elementTolerance_(elementTolerance), totalTolerance_(totalTolerance),
      patterns_(patterns), measured_(patterns.empty() ? 0 : patterns.front().elements.size()) {}

int BcPatternMatchingSoftAssign::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    setModuleWidth(0.0f);
    const std::size_t count = measured_.size();
    if (count == 0 || runIndex + count > waveform.runCount())
        return -1;
    float total = static_cast<float>(sumOfRunWidths(waveform, runIndex, count));
    // An odd window starting on a space has one space more than bars, and ink spread narrows
    // spaces, so the spread is added back; starting on a bar it is taken off.
    if (count % 2 == 1)
        total += waveform.isWhite(runIndex) ? inkSpread() : -inkSpread();
    for (std::size_t k = 0; k < count; ++k)
        measured_[k] = patternModules() / total * correctedWidth(waveform, runIndex + k);

    const float maxDeviation = patternModules() * totalTolerance_;
    float bestCost = 100000.0f;
    float secondCost = 100000.0f;
    const BcSymbolPattern* best = nullptr;
    int accepted = 0;
    for (const BcSymbolPattern& pattern : patterns_) {
        if (pattern.elements.size() != count)
            continue;
        float deviation = 0.0f;
        float cost = 0.0f;
        bool rejected = false;
        for (std::size_t k = 0; k < count && !rejected; ++k) {
            const float difference = static_cast<float>(pattern.elements[k]) - measured_[k];
            const float previous = deviation;
            deviation += difference;
            // Inner edges count twice, the last once. Pattern 2, 1, 2 against 2.2, 0.9, 1.9 drifts
            // by -0.2, -0.1 and 0, which costs 0.6.
            cost += std::fabs(previous) + std::fabs(deviation);
            rejected = std::fabs(difference) > elementTolerance_ || std::fabs(deviation) > maxDeviation;
        }
        if (rejected)
            continue;
        ++accepted;
        if (cost < bestCost) {
            secondCost = bestCost;
            bestCost = cost;
            best = &pattern;
        } else if (cost < secondCost) {
            secondCost = cost;
        }
    }
    if (best == nullptr)
        return -1;
    // The runner-up's cost means something only once two patterns were accepted. Costs of 1.0 and
    // 1.5 are too close for the margin of 0.6, while 1.0 and 1.7 are not.
    if (accepted >= 2 && secondCost - bestCost < ambiguityMargin_)
        return -1;
    setModuleWidth(total / patternModules());
    lastScore_ = bestCost;
    return best->value;
}
