#pragma once

#include "readers/sharp1d/BcIBinarizeWaveform.h"

// Local thresholds after Wolf: the window's mean and deviation against the
// global minimum and contrast of the profile.
class BcBinarizeWaveformWolf : public BcIBinarizeWaveform {
public:
    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;

private:
    Waveform<unsigned char> buffer_;
};
