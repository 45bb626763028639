#include "readers/sharp1d/BcEdgeDistances.h"

#include "readers/sharp1d/BcIPatternMatchingStrategy.h"

#include <algorithm>

namespace {

constexpr int kShortestDistance = 2;
constexpr int kLongestDistance = 10;

} // namespace

bool edgeDistancesInModules(const BcBinarizedWaveform& waveform, std::size_t runIndex, std::size_t elementCount,
                            std::vector<int>& out, int skippedEdges, float patternModules) {
    if (skippedEdges < 0 || runIndex + elementCount > waveform.runCount())
        return false;
    const long long distanceCount = static_cast<long long>(elementCount) - skippedEdges - 1;
    if (distanceCount < 0)
        return false;
    const float total = static_cast<float>(sumOfRunWidths(waveform, runIndex, elementCount));
    out.resize(static_cast<std::size_t>(distanceCount));
    for (std::size_t k = 0; k < out.size(); ++k) {
        const float pair = static_cast<float>(waveform.run(runIndex + k) + waveform.run(runIndex + k + 1));
        const float modules = patternModules / total * pair + 0.5f;
        if (!(modules < static_cast<float>(kLongestDistance + 1)))
            return false;
        out[k] = std::max(static_cast<int>(modules), kShortestDistance);
    }
    return true;
}

int32_t edgeDistanceKey(const std::vector<int>& distances) {
    // First distance first, each shifting the key up past its run of bits: what the
    // first distances push beyond bit 31 is what the last ones leave no room for. The
    // matchers of stacked codes key every run of every scanline they search.
    uint64_t key = 0;
    uint64_t ones = distances.size() % 2 == 0 ? ~uint64_t{0} : 0;
    for (const int d : distances) {
        const int width = std::clamp(d, 0, 32);
        key = (key << width) | (((uint64_t{1} << width) - 1) & ones);
        ones = ~ones;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(key));
}
