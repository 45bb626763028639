#pragma once

#include "readers/sharp1d/BcIBinarizeWaveform.h"

#include <cstddef>
#include <vector>

// Undoes the blur of an out-of-focus profile before thresholding it halfway between its
// light and dark levels. Blur of more than half a module flattens a one-module bar or
// space below any threshold between light and dark and shifts its neighbours' edges
// towards it; taking the blur back, with every sample held between the two levels that
// printed bars and spaces have, brings both back. Profiles as sharp as a focused camera
// gives, which the threshold binarizers read, come out without runs, and so do profiles
// without a blurred code's edges, such as shading under grain.
class BcBinarizeWaveformDeblurred : public BcIBinarizeWaveform {
public:
    bool binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) override;
    std::string name() const override { return "deblurred"; }

private:
    // Gaussian blur of the estimate into blurred_.
    void blurEstimate();

    // Where the profile turns; its storage serves profile after profile.
    std::vector<std::size_t> turns_;
    std::vector<float> kernel_;
    std::vector<float> estimate_;
    std::vector<float> padded_;
    std::vector<float> blurred_;
    Waveform<unsigned char> buffer_;
};
