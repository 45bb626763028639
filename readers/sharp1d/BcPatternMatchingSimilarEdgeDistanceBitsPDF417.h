#pragma once

#include "readers/sharp1d/BcIPatternMatchingStrategy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// PDF417 codewords by their edge-distance key, looked up in the key list of the
// cluster (0, 3 or 6) that the distances give.
class BcPatternMatchingSimilarEdgeDistanceBitsPDF417 : public BcIPatternMatchingStrategy {
public:
    static constexpr int32_t kNoCluster = 255;

    // Sorted keys and the parallel codeword values of the clusters 0, 3 and 6;
    // both belong to the caller and must outlive the matcher.
    BcPatternMatchingSimilarEdgeDistanceBitsPDF417(const std::array<std::vector<int32_t>, 3>& keyLists,
                                                   const std::array<std::vector<uint16_t>, 3>& valueLists,
                                                   std::size_t elementCount, float patternModules);

    int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;

    // Cluster of the last match, kNoCluster when it failed.
    int32_t lastCluster() const { return lastCluster_; }

private:
    const std::array<std::vector<int32_t>, 3>& keyLists_;
    const std::array<std::vector<uint16_t>, 3>& valueLists_;
    std::size_t elementCount_;
    int32_t lastCluster_ = kNoCluster;
    std::vector<int> distances_;
};
