#pragma once

#include "readers/sharp1d/BcIBinarizeWaveform.h"

#include <memory>
#include <vector>

// Alternates between a moving-average binarizer (window 28) and a cycling
// histogram binarizer, starting with the histogram one.
class BcBinarizeWaveformComposite : public BcIBinarizeWaveform {
public:
    BcBinarizeWaveformComposite();

    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;

private:
    std::vector<std::unique_ptr<BcIBinarizeWaveform>> binarizers_;
    std::size_t current_ = 0;
};
