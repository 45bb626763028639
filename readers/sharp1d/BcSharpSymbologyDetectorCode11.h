#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// Code 11: characters of one or two wide elements, each with its narrow gap,
// between start/stop characters (value 11) that are reported with the values.
class BcSharpSymbologyDetectorCode11 : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorCode11();

    // Refuses a reading at under two samples per module where a character read with
    // one wide element is as wide as those with two.
    bool detect(const BcBinarizedWaveform& waveform, int64_t startIndex) override;
};
