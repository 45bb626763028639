#pragma once

#include "readers/sharp1d/BcIPatternMatchingStrategy.h"
#include "readers/sharp1d/BcSymbolPattern.h"

#include <cstddef>
#include <vector>

// Scores every pattern (elements in modules) by the cumulative deviation of its
// edges from the measured ones and takes the cheapest, unless another comes
// within the ambiguity margin. The pattern list must outlive the matcher.
class BcPatternMatchingSoftAssign : public BcIPatternMatchingStrategy {
public:
    // elementTolerance: largest difference of one element, in modules;
    // totalTolerance: times patternModules, largest cumulative deviation at an edge.
    BcPatternMatchingSoftAssign(const std::vector<BcSymbolPattern>& patterns, float patternModules,
                                float elementTolerance, float totalTolerance);

    int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;

    // Cost of the last accepted match.
    float lastScore() const { return lastScore_; }
    float ambiguityMargin() const { return ambiguityMargin_; }

protected:
    std::size_t elementCount() const { return measured_.size(); }

private:
    float elementTolerance_;
    float totalTolerance_;
    float ambiguityMargin_ = 0.6f;
    const std::vector<BcSymbolPattern>& patterns_;
    float lastScore_ = 0;
    std::vector<float> measured_;
};
