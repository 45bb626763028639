#pragma once

#include "readers/sharp1d/BcSharpSymbologyDetectorEAN13UPCA.h"

// UPC-E: six digits and the six-element end guard, no centre guard.
class BcSharpSymbologyDetectorUPCE : public BcSharpSymbologyDetectorEAN13UPCA {
public:
    BcSharpSymbologyDetectorUPCE();

    bool readSymbols(const BcBinarizedWaveform& waveform, int64_t position, std::vector<int32_t>& values,
                     int32_t& endRun) override;
};
