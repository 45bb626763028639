#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"
#include "readers/sharp1d/BcPatternMatchingSoftAssignBrokenBar.h"

#include <memory>
#include <vector>

// Code 128 with edge-to-edge matchers; a failed read is tried again with one
// bar repaired that a print defect or a highlight split into bar, space, bar.
// Start and stop values open and close the reported values.
class BcSharpSymbologyDetectorCode128 : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorCode128();

    bool readSymbols(const BcBinarizedWaveform& waveform, int64_t position, std::vector<int32_t>& values,
                     int32_t& endRun) override;

private:
    bool readWithBrokenBar(const BcBinarizedWaveform& waveform, int64_t position, std::vector<int32_t>& values,
                           int32_t& endRun);

    std::unique_ptr<BcPatternMatchingSoftAssignBrokenBar> brokenBarMatcher_;
};
