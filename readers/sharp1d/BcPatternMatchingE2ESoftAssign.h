#pragma once

#include "readers/sharp1d/BcIPatternMatchingStrategy.h"
#include "readers/sharp1d/BcSymbolPattern.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Matches by the squared error of the edge-to-edge distances (sums of two
// neighbouring elements), which an even ink spread leaves unchanged; patterns
// of an even element count must also have the right bar width.
class BcPatternMatchingE2ESoftAssign : public BcIPatternMatchingStrategy {
public:
    // Patterns with elements in modules; they are copied into edge-distance records.
    BcPatternMatchingE2ESoftAssign(const std::vector<BcSymbolPattern>& patterns, float patternModules);

    int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;

private:
    struct EdgeRecord {
        std::vector<unsigned char> edgeDistances;
        int32_t value = 0;
        int32_t barModules = 0;
    };

    std::vector<EdgeRecord> records_;
    // The measured edge distances of the current match, in modules.
    std::vector<float> measured_;
};
