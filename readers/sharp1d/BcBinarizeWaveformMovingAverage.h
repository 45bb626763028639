#pragma once

#include "readers/sharp1d/BcIBinarizeWaveform.h"

// Thresholds each sample below the mean of the window around it, the further
// below the flatter the window.
class BcBinarizeWaveformMovingAverage : public BcIBinarizeWaveform {
public:
    explicit BcBinarizeWaveformMovingAverage(int windowSize) : windowSize_(windowSize) {}

    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;

private:
    Waveform<unsigned char> buffer_;
    int windowSize_;
};
