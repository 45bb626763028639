#pragma once

#include "readers/sharp1d/BcIBinarizeWaveform.h"

#include <vector>

// Thresholds each stretch of the profile between the local maxima and minima
// around it (five parts maxima to three parts minima), which follows contrast
// changes along the line. Needs at least ten maxima and ten minima of contrast.
class BcBinarizeWaveformLocalPeaks : public BcIBinarizeWaveform {
public:
    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;
    std::string name() const override { return "local-peaks"; }

private:
    void findExtrema(const Waveform<unsigned char>& smoothed);
    void threshold(const Waveform<unsigned char>& waveform);

    Waveform<unsigned char> smoothed_;
    Waveform<unsigned char> buffer_;
    std::vector<int> minima_;
    std::vector<int> maxima_;
};
