#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// Interleaved 2 of 5: digit pairs, the first digit in five bars and the second
// in the five spaces between them. Start and stop patterns carry no values.
class BcSharpSymbologyDetectorITF : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorITF();

    // Reads digit pairs up to the end pattern, which is tried before each pair
    // once four digits are read, and once more after the last pair the maximum
    // symbol count allows.
    bool readSymbols(const BcBinarizedWaveform& waveform, int64_t position, std::vector<int32_t>& values,
                     int32_t& endRun) override;

private:
    // Whether the pair at `position` is as many modules wide as a pair of the start pattern's module.
    bool pairFitsStart(const BcBinarizedWaveform& waveform, int64_t position) const;
    // The digit in every second run of the ten from `position` on, starting at `first`.
    int matchInterleavedDigit(const BcBinarizedWaveform& waveform, int64_t position, int64_t first);
};
