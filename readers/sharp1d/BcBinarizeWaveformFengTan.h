#pragma once

#include "readers/sharp1d/BcIBinarizeWaveform.h"

// Local thresholds after Feng and Tan: the window's mean, deviation and minimum,
// with the contrast of a window twice as wide.
class BcBinarizeWaveformFengTan : public BcIBinarizeWaveform {
public:
    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;

private:
    Waveform<unsigned char> buffer_;
};
