#pragma once

#include "readers/sharp1d/BcSharpSymbologyDetectorEAN13UPCA.h"

// UPC-E: six digits and the six-element end guard, no centre guard.
class BcSharpSymbologyDetectorUPCE : public BcSharpSymbologyDetectorEAN13UPCA {
public:
    BcSharpSymbologyDetectorUPCE();

protected:
    float measureInkSpread(const BcBinarizedWaveform& waveform, int64_t position) override;
    bool readDigits(const BcBinarizedWaveform& waveform, int64_t position, float inkSpread,
                    std::vector<int32_t>& values, int32_t& endRun) override;
};
